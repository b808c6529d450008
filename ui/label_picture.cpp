/*
 * Swaps a static control's bitmap with STM_SETIMAGE, comparing the handles read before and after
 * to decide which bitmaps to delete.
 */
#include "ui/label_picture.h"

namespace lumio {

HBITMAP labelPicture(HWND label) {
  return reinterpret_cast<HBITMAP>(SendMessageA(label, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

void giveLabelPicture(HWND label, HBITMAP picture) {
  HBITMAP held = labelPicture(label);
  HBITMAP returned = reinterpret_cast<HBITMAP>(
      SendMessageA(label, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture)));
  HBITMAP shown = labelPicture(label);
  if (shown != picture && shown == held) {  // the label did not take it: keep what it shows
    DeleteObject(picture);
    return;
  }
  if (held) DeleteObject(held);
  // The control normally returns the handle already read as held and deleted just above; comparing
  // them prevents a second delete.
  if (returned && returned != held && returned != picture) DeleteObject(returned);
  if (shown != picture) DeleteObject(picture);
}

HBITMAP takeLabelPicture(HWND label) {
  // Setting a null image clears the label, and the message returns the previous handle.
  return reinterpret_cast<HBITMAP>(SendMessageA(label, STM_SETIMAGE, IMAGE_BITMAP, 0));
}

}  // namespace lumio
