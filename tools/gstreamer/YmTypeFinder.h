/* The typefinder of audio/x-ym: unpacked YM songs by their magic, and LHA archives whose first
 * member unpacks to one. */
#ifndef KVADRON_GST_YM_TYPE_FINDER_H
#define KVADRON_GST_YM_TYPE_FINDER_H

#include <gst/gst.h>

G_BEGIN_DECLS

/* The media type of YM songs, packed or not, as the typefinder names it and ymdec takes it. */
#define KVADRON_YM_MEDIA_TYPE "audio/x-ym"

gboolean kvadron_ym_type_finder_register(GstPlugin* plugin);

G_END_DECLS

#endif
