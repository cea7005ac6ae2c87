#include "SongKinds.h"

#include <string.h>

#include <kvadron/ym.h>

/* The library tells a song's kind as a number; the files and the people who know them name it
 * by the four bytes that start it. */
static const gchar* const kvadron_ym_magics[] = {
    [KVYM_KIND_YM2] = "YM2!", [KVYM_KIND_YM3] = "YM3!", [KVYM_KIND_YM3B] = "YM3b",
    [KVYM_KIND_YM5] = "YM5!", [KVYM_KIND_YM6] = "YM6!",
};

#define KVADRON_YM_MAGIC_BYTES 4

const gchar* kvadron_ym_kind_magic(guint kind) {
    return kind < G_N_ELEMENTS(kvadron_ym_magics) ? kvadron_ym_magics[kind] : NULL;
}

gint kvadron_ym_kind_of_magic(const guint8* head) {
    for (guint kind = 0; kind < G_N_ELEMENTS(kvadron_ym_magics); ++kind) {
        if (memcmp(head, kvadron_ym_magics[kind], KVADRON_YM_MAGIC_BYTES) == 0) {
            return (gint)kind;
        }
    }
    return -1;
}
