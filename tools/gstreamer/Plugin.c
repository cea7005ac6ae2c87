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

/* The macro leaves the description's padding to its zero default. The project's licence
 * (LICENSE) is the MIT licence, "MIT/X11" in GStreamer's list. The origin URL stays as GStreamer
 * words a missing one until the project has an address of its own. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, kvadronym,
                  "YM chiptunes, unpacked or in -lh5- archives, through libkvadron-ym",
                  kvadron_ym_plugin_init, KVADRON_VERSION, "MIT/X11", "Квадрон",
                  "Unknown package origin")
#pragma GCC diagnostic pop
