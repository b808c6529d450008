/* The Wuffs peer, compiled here with the benchmark's compiler and flags (measuring stick
   only: nothing of it reaches the player or the builder). */
#define WUFFS_IMPLEMENTATION
#define WUFFS_CONFIG__MODULES
#define WUFFS_CONFIG__MODULE__BASE
#define WUFFS_CONFIG__MODULE__ADLER32
#define WUFFS_CONFIG__MODULE__CRC32
#define WUFFS_CONFIG__MODULE__DEFLATE
#define WUFFS_CONFIG__MODULE__PNG
#define WUFFS_CONFIG__MODULE__ZLIB
#include "wuffs/wuffs-v0.4.c"

#include "tests/speed/peer_wuffs.h"

#include <stdlib.h>

/* Maps a kPeerForm value to the Wuffs format the pixels are written in; a value outside the enum
   falls to the default and gives 32-bit BGRA, as kPeerFormBgra does. */
static uint32_t pixelFormat(int form) {
  switch (form) {
    case kPeerFormGrey8: return WUFFS_BASE__PIXEL_FORMAT__Y;
    case kPeerFormIndexed: return WUFFS_BASE__PIXEL_FORMAT__INDEXED__BGRA_BINARY;
    case kPeerFormBgr: return WUFFS_BASE__PIXEL_FORMAT__BGR;
    default: return WUFFS_BASE__PIXEL_FORMAT__BGRA_NONPREMUL;
  }
}

int lumioPeerWuffsDecode(const uint8_t* png, size_t size, int form, uint8_t* checksum) {
  wuffs_png__decoder* dec = wuffs_png__decoder__alloc();
  /* The cast drops const only to fit the reader's signature. The last argument marks the input
     closed, so a file that stops early is a failure, not a wait for more bytes. */
  wuffs_base__io_buffer src = wuffs_base__ptr_u8__reader((uint8_t*)png, size, true);
  wuffs_base__image_config config;
  wuffs_base__pixel_buffer buffer;
  uint32_t w, h;
  uint64_t bytes, workLen;
  int result = -1;
  /* Both start null so that every jump to done can free them, whether or not they were allocated. */
  uint8_t* pixels = NULL;
  uint8_t* work = NULL;
  if (!dec) return -1;
  wuffs_png__decoder__set_quirk(dec, WUFFS_BASE__QUIRK_IGNORE_CHECKSUM, 1);
  if (wuffs_png__decoder__decode_image_config(dec, &config, &src).repr) goto done;
  w = wuffs_base__pixel_config__width(&config.pixcfg);
  h = wuffs_base__pixel_config__height(&config.pixcfg);
  /* Keeps the size read from the file but replaces its pixel format with the requested one, so
     decode_frame converts as it writes. This must come before pixbuf_len: 3 x 2 pixels as BGR need
     18 bytes. */
  wuffs_base__pixel_config__set(&config.pixcfg, pixelFormat(form), WUFFS_BASE__PIXEL_SUBSAMPLING__NONE, w, h);
  bytes = wuffs_base__pixel_config__pixbuf_len(&config.pixcfg);
  workLen = wuffs_png__decoder__workbuf_len(dec).max_incl;
  /* Both lengths are 64-bit; where size_t is narrower, the casts below would cut them short. */
  if (bytes > SIZE_MAX || workLen > SIZE_MAX) goto done;
  /* At least one byte is requested, since malloc(0) may return null and would look like a failed
     allocation. */
  pixels = (uint8_t*)malloc(bytes ? (size_t)bytes : 1);
  work = (uint8_t*)malloc(workLen ? (size_t)workLen : 1);
  if (!pixels || !work) goto done;
  if (wuffs_base__pixel_buffer__set_from_slice(&buffer, &config.pixcfg,
                                               wuffs_base__make_slice_u8(pixels, (size_t)bytes)).repr)
    goto done;
  if (wuffs_png__decoder__decode_frame(dec, &buffer, &src, WUFFS_BASE__PIXEL_BLEND__SRC,
                                       wuffs_base__make_slice_u8(work, (size_t)workLen), NULL).repr)
    goto done;
  *checksum = pixels[0];
  result = 0;
done:
  free(work);
  free(pixels);
  free(dec);
  return result;
}

int lumioPeerWuffsInflate(const uint8_t* zlib, size_t size, uint8_t* out, size_t capacity, size_t* written) {
  wuffs_zlib__decoder dec;
  if (wuffs_zlib__decoder__initialize(&dec, sizeof dec, WUFFS_VERSION, WUFFS_INITIALIZE__DEFAULT_OPTIONS).repr)
    return -1;
  wuffs_zlib__decoder__set_quirk(&dec, WUFFS_BASE__QUIRK_IGNORE_CHECKSUM, 1);
  wuffs_base__io_buffer src = wuffs_base__ptr_u8__reader((uint8_t*)zlib, size, true);
  wuffs_base__io_buffer dst = wuffs_base__ptr_u8__writer(out, capacity);
  /* The extra byte keeps the array length above zero even if the worst case is 0. */
  uint8_t work[WUFFS_ZLIB__DECODER_WORKBUF_LEN_MAX_INCL_WORST_CASE + 1];
  wuffs_base__status status =
      wuffs_zlib__decoder__transform_io(&dec, &dst, &src, wuffs_base__make_slice_u8(work, sizeof work));
  *written = dst.meta.wi;
  /* Any non-null repr counts as failure, including the suspension for an out buffer that is too
     small. */
  return status.repr ? -1 : 0;
}
