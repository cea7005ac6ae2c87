#include "SongPasses.h"

#include <gst/gst.h>

static gint64 kvadron_ym_loop_song_frames(const kvym_info* info) {
    return MAX((gint64)info->frame_count - info->loop_frame, 0);
}

gint64 kvadron_ym_pass_end(const kvym_info* info, guint rate, gint64 pass) {
    const gint64 loop_frames = kvadron_ym_loop_song_frames(info);
    if (pass <= 0 || loop_frames == 0 || info->frame_rate <= 0) {
        return info->length;
    }
    if (pass > G_MAXINT64 / loop_frames) {
        return G_MAXINT64;
    }
    /* The library times a frame in chip ticks, so a pass need not be a whole number of output
     * frames: the loops are counted from the end of the first pass, rounded down once. */
    const guint64 loops =
        gst_util_uint64_scale_int((guint64)(pass * loop_frames), (gint)rate, info->frame_rate);
    if (loops >= (guint64)(G_MAXINT64 - info->length)) {
        return G_MAXINT64;
    }
    return info->length + (gint64)loops;
}

gint64 kvadron_ym_pass_of(const kvym_info* info, guint rate, gint64 position) {
    const gint64 loop_frames = kvadron_ym_loop_song_frames(info);
    if (position < info->length || loop_frames == 0 || info->frame_rate <= 0) {
        return 0;
    }
    /* A guess from the average length of a loop, then the exact boundaries either side. */
    gint64 pass =
        1 + (gint64)gst_util_uint64_scale((guint64)(position - info->length),
                                          (guint64)info->frame_rate, (guint64)loop_frames * rate);
    while (pass > 0 && position < kvadron_ym_pass_end(info, rate, pass - 1)) {
        --pass;
    }
    while (position >= kvadron_ym_pass_end(info, rate, pass)) {
        ++pass;
    }
    return pass;
}
