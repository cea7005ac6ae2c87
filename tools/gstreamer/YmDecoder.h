/* ymdec: a GstNonstreamAudioDecoder that plays a YM song (audio/x-ym, packed or not) through
 * libkvadron-ym into raw audio. */
#ifndef KVADRON_GST_YM_DECODER_H
#define KVADRON_GST_YM_DECODER_H

#include <gst/gst.h>

G_BEGIN_DECLS

#define KVADRON_TYPE_YM_DEC (kvadron_ym_dec_get_type())

GType kvadron_ym_dec_get_type(void);

G_END_DECLS

#endif
