#include "YmTypeFinder.h"

#include <string.h>

#include <kvadron/ym.h>

#include "SongKinds.h"

/* The only facts of the formats read here, since the library's interface has no call that
 * sorts data without opening it: the four bytes that start an unpacked song, and the method
 * field of an LHA member header, five bytes from offset 2. What a file really holds the
 * library decides, by opening it. */
#define KVADRON_YM_MAGIC_BYTES 4
#define KVADRON_YM_LHA_METHOD_OFFSET 2
#define KVADRON_YM_LHA_METHOD "-lh5-"
#define KVADRON_YM_LHA_METHOD_BYTES 5

/* The most that is read to open a file while finding its type; a song file is far smaller
 * (the game tune, packed, is some 4 KiB). */
#define KVADRON_YM_FIND_MAX_BYTES (16u * 1024u * 1024u)
/* Where a stream of unknown length starts to be read whole, doubling from there. */
#define KVADRON_YM_FIND_FIRST_BYTES 4096u

/* The whole file when it can be read within the bound, else NULL. Of a stream whose length
 * upstream does not tell, as much as can be read: doubling reads find a size too big, and
 * halving the step between the last that worked and that one finds the end. */
static const guint8* kvadron_ym_peek_whole(GstTypeFind* find, guint* size) {
    const guint64 length = gst_type_find_get_length(find);
    if (length > 0) {
        if (length > KVADRON_YM_FIND_MAX_BYTES) {
            return NULL;
        }
        *size = (guint)length;
        return gst_type_find_peek(find, 0, *size);
    }
    guint have = 0;
    guint want = KVADRON_YM_FIND_FIRST_BYTES;
    while (want <= KVADRON_YM_FIND_MAX_BYTES && gst_type_find_peek(find, 0, want) != NULL) {
        have = want;
        want *= 2;
    }
    for (guint step = (want - have) / 2; step > 0; step /= 2) {
        if (have + step <= KVADRON_YM_FIND_MAX_BYTES &&
            gst_type_find_peek(find, 0, have + step) != NULL) {
            have += step;
        }
    }
    *size = have;
    return have > 0 ? gst_type_find_peek(find, 0, have) : NULL;
}

/* What the library says of the file: KVYM_OK when it opens as a song. */
static int kvadron_ym_try_open(GstTypeFind* find) {
    guint size = 0;
    const guint8* data = kvadron_ym_peek_whole(find, &size);
    if (data == NULL) {
        return KVYM_ERROR_FILE;
    }
    kvym_song* song = NULL;
    const int status = kvym_open_memory(data, size, NULL, &song, NULL);
    kvym_close(song);
    return status;
}

static void kvadron_ym_type_find(GstTypeFind* find, gpointer unused) {
    (void)unused;
    const guint8* head = gst_type_find_peek(find, 0, KVADRON_YM_MAGIC_BYTES);
    if (head == NULL) {
        return;
    }
    if (kvadron_ym_kind_of_magic(head) >= 0) {
        /* A song by its magic even when it is damaged: ymdec then tells what is wrong with it,
         * where an unknown type would tell nothing. */
        const guint probability =
            kvadron_ym_try_open(find) == KVYM_OK ? GST_TYPE_FIND_MAXIMUM : GST_TYPE_FIND_LIKELY;
        gst_type_find_suggest_empty_simple(find, probability, KVADRON_YM_MEDIA_TYPE);
        return;
    }
    const guint8* method =
        gst_type_find_peek(find, KVADRON_YM_LHA_METHOD_OFFSET, KVADRON_YM_LHA_METHOD_BYTES);
    if (method == NULL || memcmp(method, KVADRON_YM_LHA_METHOD, KVADRON_YM_LHA_METHOD_BYTES) != 0) {
        return;
    }
    /* An archive is ours only when what it holds is a song; any other stays an archive. */
    if (kvadron_ym_try_open(find) == KVYM_OK) {
        gst_type_find_suggest_empty_simple(find, GST_TYPE_FIND_MAXIMUM, KVADRON_YM_MEDIA_TYPE);
    }
}

gboolean kvadron_ym_type_finder_register(GstPlugin* plugin) {
    GstCaps* caps = gst_caps_new_empty_simple(KVADRON_YM_MEDIA_TYPE);
    const gboolean registered =
        gst_type_find_register(plugin, KVADRON_YM_MEDIA_TYPE, GST_RANK_PRIMARY,
                               kvadron_ym_type_find, "ym", caps, NULL, NULL);
    gst_caps_unref(caps);
    return registered;
}
