#include "ui/pane_pictures.h"

#include <algorithm>
#include <optional>

#include "content/quiz_layout.h"
#include "pictures/decode_picture.h"
#include "pictures/fit.h"
#include "pictures/jpeg_frame.h"
#include "pictures/picture_loader.h"
#include "platform/win32_guards.h"
#include "ui/label_picture.h"
#include "ui/pane_state.h"

namespace lumio {

namespace {

constexpr UINT_PTR kWaitingPicturesTimer = 0x5049;  // 'PI'
// Pictures decoded at one idle step: a row, a few milliseconds of the picture service.
constexpr size_t kPicturesPerStep = 3;

// Decodes, fits and places the waiting pictures of `numbers`, and takes them off the list.
// One set of fitting devices and one COM scope for the batch, as the pane's build has.
void decodeWaiting(HWND pane, PaneState& state, const std::vector<int>& numbers) {
  if (numbers.empty()) return;
  FitDevices devices;
  ComScope pictureService;
  for (int n : numbers) {
    placeQuestionPicture(pane, n,
                         loadPicture(state.pictures, questionMediaId(n), kMediaResourceType, kQuestionPictureBox,
                                     kQuestionPictureBox, devices));
    auto& waiting = state.waitingPictures;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), n), waiting.end());
  }
}

}  // namespace

bool waitingPictureSize(HMODULE module, int id, SIZE* fitted) {
  const PictureResource found = findPictureResource(module, id, kMediaResourceType);
  JpegFrameSize frame{};
  if (!found.bytes || found.route != PictureRoute::PictureService ||
      !readJpegFrameSize(static_cast<const uint8_t*>(found.bytes), found.size, &frame) ||
      frame.width > INT32_MAX || frame.height > INT32_MAX)
    return false;
  const PictureExtent e = fitExtent(static_cast<int32_t>(frame.width), static_cast<int32_t>(frame.height),
                                    kQuestionPictureBox, kQuestionPictureBox);
  if (e.width <= 0 || e.height <= 0) return false;
  *fitted = SIZE{e.width, e.height};
  return true;
}

void placeQuestionPicture(HWND pane, int n, HBITMAP picture) {
  BitmapObject owned(picture);
  HWND label = GetDlgItem(pane, kPictureLabelBase + n);
  if (!label || !owned || labelPicture(label)) return;
  giveLabelPicture(label, owned.release());
}

void startWaitingPictures(HWND pane) {
  const PaneState* state = paneState(pane);
  if (state && !state->waitingPictures.empty()) SetTimer(pane, kWaitingPicturesTimer, USER_TIMER_MINIMUM, nullptr);
}

bool onWaitingPicturesTimer(HWND pane, UINT_PTR timer) {
  if (timer != kWaitingPicturesTimer) return false;
  PaneState* state = paneState(pane);
  if (state) {
    const auto& waiting = state->waitingPictures;
    decodeWaiting(pane, *state,
                  std::vector<int>(waiting.begin(), waiting.begin() + std::min(kPicturesPerStep, waiting.size())));
  }
  if (!state || state->waitingPictures.empty()) KillTimer(pane, kWaitingPicturesTimer);
  return true;
}

void decodePicturesNearView(HWND pane, int dx, int dy) {
  PaneState* state = paneState(pane);
  if (!state || state->waitingPictures.empty()) return;
  RECT client;
  GetClientRect(pane, &client);
  // Once the pane shows, a client height ahead as well, so that a scroll finds its pictures
  // ready; before the window is first shown, only what the first showing can reach: the rest
  // waits for the idle steps, which then start at once.
  const int ahead = IsWindowVisible(pane) ? client.bottom - client.top : 0;
  std::vector<int> coming;
  for (int n : state->waitingPictures) {
    HWND label = GetDlgItem(pane, kPictureLabelBase + n);
    if (!label) continue;
    RECT r;
    GetWindowRect(label, &r);
    MapWindowPoints(nullptr, pane, reinterpret_cast<POINT*>(&r), 2);
    OffsetRect(&r, dx, dy);
    if (r.bottom > client.top - ahead && r.top < client.bottom + ahead) coming.push_back(n);
  }
  decodeWaiting(pane, *state, coming);
}

}  // namespace lumio
