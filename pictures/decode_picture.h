// The one way from a picture's bytes to a bitmap: the project's own PNG decoder or the
// platform's picture service, each behind decodePicture, with a status that says why when
// there is no bitmap. The player (picture_loader.h) and the builder's check both come here.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace lumio {

// Who reads the bytes: the project's decoder (PNG, stored as RCDATA) or the platform's
// picture service (JPEG, BMP, GIF, stored under the quiz's picture type).
enum class PictureRoute { OwnPng, PictureService };

// Whether a route tells the player when a picture cannot be made into a bitmap (a PNG that
// passed its structure check but does not decode, a service picture with no bitmap to copy:
// the player's messages), or only gives the status.
enum class FailureMessages { Shown, Quiet };

// The shell's statuses, beside the decoder's (DecoderStatus, png_steps.h): one number space,
// so that one status travels from any step to the caller.
enum PictureStatus : uint32_t {
  kPictureNoResource = 0x3001,      // no picture resource of that id, under either type
  kPictureEmptyResource = 0x3002,   // the resource cannot be loaded or is empty
  kPictureServiceRefused = 0x3003,  // the picture service cannot read the bytes
  kPictureNotCopied = 0x3004,       // the service read them but gave no bitmap to copy
};

// The status in words (the decoder's and the shell's alike), for messages, logs and
// documents; "unknown picture status" for any other value.
const char* pictureStatusText(uint32_t status);

struct DecodedPicture {
  HBITMAP bitmap;   // new, unfitted and the caller's: a top-down DIB section by the own route
  uint32_t status;  // kDecoderOk with a bitmap; else why there is none
};

// The own route tries the one-pass (banded) decode first and takes the two-step route for
// anything short of the whole picture, which gives every failure its status (and, with
// Shown, its message). The service route copies the service's bitmap (and, with Shown, tells
// the player when there is none to copy).
DecodedPicture decodePicture(const void* bytes, size_t size, PictureRoute route,
                             FailureMessages messages = FailureMessages::Shown);

// Where a picture of the quiz is stored: under `type` for the picture service, else as
// RCDATA for the own route (no look at the bytes: the type alone chooses the route). The
// bytes belong to the module.
struct PictureResource {
  const void* bytes;  // null when status is not kDecoderOk
  size_t size;
  PictureRoute route;
  uint32_t status;    // kDecoderOk, kPictureNoResource or kPictureEmptyResource
};
PictureResource findPictureResource(HMODULE module, int id, const char* type);

}  // namespace lumio
