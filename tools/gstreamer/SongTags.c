#include "SongTags.h"

#include "SongKinds.h"

/* The container of a packed song: the archive format and its method, which is always -lh5-. */
#define KVADRON_YM_PACKED_CONTAINER "LHA (-lh5-)"

static void kvadron_ym_add_text(GstTagList* tags, const gchar* tag, const gchar* text) {
    /* The library gives UTF-8; a text that is empty is one the song does not have. */
    if (text != NULL && text[0] != '\0' && g_utf8_validate(text, -1, NULL)) {
        gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, tag, text, NULL);
    }
}

GstTagList* kvadron_ym_song_tags(const kvym_info* info) {
    GstTagList* tags = gst_tag_list_new_empty();
    kvadron_ym_add_text(tags, GST_TAG_TITLE, info->name);
    kvadron_ym_add_text(tags, GST_TAG_ARTIST, info->author);
    kvadron_ym_add_text(tags, GST_TAG_COMMENT, info->comment);
    const gchar* kind = kvadron_ym_kind_magic(info->kind);
    if (kind != NULL) {
        gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_AUDIO_CODEC, kind, NULL);
        gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_CONTAINER_FORMAT,
                         info->packed ? KVADRON_YM_PACKED_CONTAINER : kind, NULL);
    }
    gst_tag_list_set_scope(tags, GST_TAG_SCOPE_GLOBAL);
    return tags;
}
