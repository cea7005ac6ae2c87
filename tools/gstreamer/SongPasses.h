/* Where a looping song's passes end, in output frames: the first pass is the whole song, each
 * later one its frames from the loop frame on. num-loops counts the later ones. */
#ifndef KVADRON_GST_SONG_PASSES_H
#define KVADRON_GST_SONG_PASSES_H

#include <glib.h>

#include <kvadron/ym.h>

G_BEGIN_DECLS

/* The output frame after the last of pass @pass (0 the first) of a song that @info describes,
 * at @rate, the rate of the handle that gave @info: one pass as the library measured it, then
 * the loop's song frames @pass times over at the song's frame rate. G_MAXINT64 past what an
 * int64 holds. */
gint64 kvadron_ym_pass_end(const kvym_info* info, guint rate, gint64 pass);

/* The pass that output frame @position lies in. */
gint64 kvadron_ym_pass_of(const kvym_info* info, guint rate, gint64 position);

G_END_DECLS

#endif
