/* What GStreamer is told about a song: its texts, kind and length as tags. */
#ifndef KVADRON_GST_SONG_TAGS_H
#define KVADRON_GST_SONG_TAGS_H

#include <gst/gst.h>

#include <kvadron/ym.h>

G_BEGIN_DECLS

/* The song's global tags: title, artist and comment from its texts (those it has), the kind
 * ("YM6!") as the audio codec, and as the container the kind again or, for a packed song, the
 * archive it came in. The duration comes from the decoder's base class. */
GstTagList* kvadron_ym_song_tags(const kvym_info* info);

G_END_DECLS

#endif
