/* A narrow C interface to the Wuffs peer, so that the benchmark programs (C++) never see its
   header: whole PNG decode into a chosen pixel form, and zlib inflate, checksums ignored. */
#ifndef LUMIO_PEER_WUFFS_H
#define LUMIO_PEER_WUFFS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { kPeerFormGrey8 = 0, kPeerFormIndexed = 1, kPeerFormBgr = 2, kPeerFormBgra = 3 };

/* Decodes the whole PNG into a buffer of its own (freed before returning, as the other
   decoders' outputs are); *checksum gets one byte of the pixels so the work is kept.
   0 on success. */
int lumioPeerWuffsDecode(const uint8_t* png, size_t size, int form, uint8_t* checksum);

/* Inflates a zlib stream into out; 0 on success with *written set. */
int lumioPeerWuffsInflate(const uint8_t* zlib, size_t size, uint8_t* out, size_t capacity, size_t* written);

#ifdef __cplusplus
}
#endif

#endif
