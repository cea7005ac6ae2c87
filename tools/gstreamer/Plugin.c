/* The GStreamer plugin "kvadronym": the decoder ymdec and the typefinder of audio/x-ym, both
 * ranked primary, so that decodebin and playbin play YM songs by themselves. */
#include <gst/gst.h>

#include "YmDecoder.h"
#include "YmTypeFinder.h"

static gboolean kvadron_ym_plugin_init(GstPlugin* plugin) {
    return gst_element_register(plugin, "ymdec", GST_RANK_PRIMARY, KVADRON_TYPE_YM_DEC) &&
           kvadron_ym_type_finder_register(plugin);
}

/* What gst-inspect-1.0 shows as the plugin's source module and its release. */
#define PACKAGE "kvadron"
#define GST_PACKAGE_RELEASE_DATETIME KVADRON_RELEASE_DATE

/* The macro leaves the description's padding to its zero default. The licence of the project
 * has not been chosen yet (packaging/debian/copyright). */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, kvadronym,
                  "YM chiptunes, unpacked or in -lh5- archives, through libkvadron-ym",
                  kvadron_ym_plugin_init, KVADRON_VERSION, GST_LICENSE_UNKNOWN, "Квадрон",
                  KVADRON_HOMEPAGE)
#pragma GCC diagnostic pop
