/* The names of the song kinds as their files spell them ("YM6!" and so on), for the tags and
 * the typefinder. */
#ifndef KVADRON_GST_SONG_KINDS_H
#define KVADRON_GST_SONG_KINDS_H

#include <glib.h>

G_BEGIN_DECLS

/* The magic that starts an unpacked song of kind @kind (a kvym_kind), or NULL for a number that
 * is none. */
const gchar* kvadron_ym_kind_magic(guint kind);

/* The kind (a kvym_kind) whose magic @head starts with (4 bytes), or -1. */
gint kvadron_ym_kind_of_magic(const guint8* head);

G_END_DECLS

#endif
