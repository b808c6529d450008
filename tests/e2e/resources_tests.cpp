// The player's own resources as Windows reads them: the two empty dialog templates, the
// hand cursor, the play and stop icons and the version block.
//
// Each check runs on this test program (which links the resource object the player links)
// and, when the player is part of the build, on lumio.exe itself loaded as a data file, so
// a player that forgot to link its resources fails here.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "resources/resource_ids.h"

namespace {

std::string ownPath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

std::vector<std::string> modulePaths() {
  std::vector<std::string> paths{ownPath()};
#ifdef LUMIO_PLAYER_EXE
  paths.push_back(LUMIO_PLAYER_EXE);
#endif
  return paths;
}

class PlayerResources : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExA(GetParam().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr) << "cannot load " << GetParam() << ", error " << GetLastError();
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  // The bytes of one resource, empty when it is missing.
  std::vector<unsigned char> bytes(LPCSTR type, int id) const {
    HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(id), type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module_, found);
    const auto* data = static_cast<const unsigned char*>(LockResource(loaded));
    if (!data) return {};
    return std::vector<unsigned char>(data, data + SizeofResource(module_, found));
  }

  HMODULE module_ = nullptr;
};

// Bits of a monochrome bitmap, top row first, one bit per pixel, rows padded to 4 bytes.
struct MonoBits {
  int width = 0, height = 0;
  std::vector<unsigned char> rows;
  bool at(int x, int y) const {
    int stride = ((width + 31) / 32) * 4;
    return (rows[y * stride + x / 8] >> (7 - x % 8)) & 1;
  }
};

MonoBits readMono(HBITMAP bitmap) {
  MonoBits out;
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  out.width = info.bmWidth;
  out.height = info.bmHeight;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } bmi{};
  bmi.header.biSize = sizeof bmi.header;
  bmi.header.biWidth = out.width;
  bmi.header.biHeight = -out.height;  // top-down
  bmi.header.biPlanes = 1;
  bmi.header.biBitCount = 1;
  out.rows.resize(((out.width + 31) / 32) * 4 * out.height);
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bitmap, 0, out.height, out.rows.data(), reinterpret_cast<BITMAPINFO*>(&bmi),
            DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  return out;
}

struct TemplateCase {
  int id;
  DWORD scrollBars;
};

TEST_P(PlayerResources, DialogTemplatesAreEmptyChildrenWithThinBorderAndFont) {
  for (const TemplateCase& c : {TemplateCase{IDD_QUESTION_PANE, WS_VSCROLL | WS_HSCROLL},
                                TemplateCase{IDD_HEADER_BAR, 0}}) {
    SCOPED_TRACE(c.id);
    std::vector<unsigned char> t = bytes(RT_DIALOG, c.id);
    ASSERT_GE(t.size(), sizeof(DLGTEMPLATE) + 6u);
    DLGTEMPLATE head;
    memcpy(&head, t.data(), sizeof head);
    ASSERT_NE(HIWORD(head.style), 0xFFFF) << "a classic template is expected";
    EXPECT_EQ(head.style & (WS_CHILD | WS_BORDER | DS_SETFONT), DWORD(WS_CHILD | WS_BORDER | DS_SETFONT));
    EXPECT_EQ(head.style & WS_DLGFRAME, 0u) << "thin border only, no caption";
    EXPECT_EQ(head.style & (WS_VSCROLL | WS_HSCROLL), c.scrollBars);
    EXPECT_EQ(head.cdit, 0) << "controls are created in code";
    EXPECT_EQ(head.cx, 86);
    EXPECT_EQ(head.cy, 100);
    // After the fixed part: menu, class and title (each an empty string here), then the
    // font's point size and face name.
    const WORD* words = reinterpret_cast<const WORD*>(t.data() + sizeof(DLGTEMPLATE));
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[1], 0);
    EXPECT_EQ(words[2], 0);
    EXPECT_EQ(words[3], 8);
    std::wstring face(reinterpret_cast<const wchar_t*>(words + 4));
    EXPECT_EQ(face, L"MS Sans Serif");
  }
}

TEST_P(PlayerResources, HandCursorIsTwoColour32x32WithHotSpotOnTheFingertip) {
  HCURSOR hand = static_cast<HCURSOR>(
      LoadImageA(module_, MAKEINTRESOURCEA(IDC_LINK_HAND), IMAGE_CURSOR, 0, 0, 0));
  ASSERT_NE(hand, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(hand, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 6u);
  EXPECT_EQ(info.yHotspot, 0u);
  EXPECT_EQ(info.hbmColor, nullptr) << "a two-colour cursor has only the mask bitmap";
  ASSERT_NE(info.hbmMask, nullptr);
  MonoBits mask = readMono(info.hbmMask);
  EXPECT_EQ(mask.width, 32);
  ASSERT_EQ(mask.height, 64) << "AND mask above the XOR mask";
  // AND 0 and XOR 0: black. The hot spot is the fingertip's black outline, the corners
  // let the screen through.
  EXPECT_FALSE(mask.at(6, 0));
  EXPECT_FALSE(mask.at(6, 32 + 0));
  for (auto [x, y] : {std::pair{0, 0}, std::pair{31, 0}, std::pair{0, 31}, std::pair{31, 31}}) {
    EXPECT_TRUE(mask.at(x, y)) << x << "," << y;
    EXPECT_FALSE(mask.at(x, 32 + y)) << x << "," << y;
  }
  DeleteObject(info.hbmMask);
  DestroyCursor(hand);
}

// RT_GROUP_ICON directory entries (GRPICONDIRENTRY, packed: 14 bytes): the width of each
// image and the RT_ICON id that holds it.
struct IconEntry {
  int size;
  int id;
};
std::vector<IconEntry> iconEntries(const std::vector<unsigned char>& group) {
  std::vector<IconEntry> entries;
  if (group.size() < 6) return entries;
  int count = group[4] | group[5] << 8;
  for (int i = 0; i < count && 6 + 14 * (i + 1) <= int(group.size()); ++i) {
    const unsigned char* e = &group[6 + 14 * i];
    entries.push_back({e[0] == 0 ? 256 : e[0], e[12] | e[13] << 8});
  }
  return entries;
}

TEST_P(PlayerResources, PlayAndStopIconsComeIn16And32WithTransparentCorners) {
  std::vector<std::vector<unsigned char>> images;  // the 32 x 32 image of each
  for (int id : {IDI_PLAY, IDI_STOP}) {
    SCOPED_TRACE(id);
    std::vector<IconEntry> entries = iconEntries(bytes(RT_GROUP_ICON, id));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].size, 16);
    EXPECT_EQ(entries[1].size, 32);
    images.push_back(bytes(RT_ICON, entries[1].id));
    for (int size : {16, 32}) {
      HICON icon = static_cast<HICON>(
          LoadImageA(module_, MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0));
      ASSERT_NE(icon, nullptr) << size;
      ICONINFO info{};
      ASSERT_TRUE(GetIconInfo(icon, &info));
      EXPECT_TRUE(info.fIcon);
      EXPECT_NE(info.hbmColor, nullptr);
      MonoBits mask = readMono(info.hbmMask);
      EXPECT_EQ(mask.width, size);
      EXPECT_TRUE(mask.at(0, 0)) << "corner transparent";
      EXPECT_FALSE(mask.at(size / 2, size / 2)) << "centre drawn";
      DeleteObject(info.hbmMask);
      if (info.hbmColor) DeleteObject(info.hbmColor);
      DestroyIcon(icon);
    }
  }
  ASSERT_EQ(images.size(), 2u);
  EXPECT_FALSE(images[0].empty());
  EXPECT_NE(images[0], images[1]) << "play and stop are different pictures";
}

// The version's one home is the project() line of the top CMakeLists.txt: read it from
// there, not from the macros made from it, so that a slip on the way (the generated header,
// the resource script) shows.
std::vector<DWORD> projectVersion() {
  std::ifstream in(LUMIO_TOP_CMAKELISTS);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string lead = "project(lumio VERSION ";
  const size_t at = text.find(lead);
  std::vector<DWORD> parts;
  if (at == std::string::npos) return parts;
  std::istringstream numbers(text.substr(at + lead.size()));
  for (DWORD part = 0; parts.size() < 3 && numbers >> part; numbers.ignore(1)) parts.push_back(part);
  return parts;
}

TEST_P(PlayerResources, VersionBlockCarriesTheProjectVersion) {
  const std::vector<DWORD> version = projectVersion();
  ASSERT_EQ(version.size(), 3u) << "no project(lumio VERSION x.y.z) in " << LUMIO_TOP_CMAKELISTS;
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(GetParam().c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(GetParam().c_str(), 0, size, block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, version[0] << 16 | version[1]);
  EXPECT_EQ(fixed->dwFileVersionLS, version[2] << 16);
  EXPECT_EQ(fixed->dwProductVersionMS, version[0] << 16 | version[1]);
  char* text = nullptr;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040C04E4\\FileVersion",
                             reinterpret_cast<void**>(&text), &length));
  EXPECT_EQ(std::string(text), std::to_string(version[0]) + "." + std::to_string(version[1]) + "." +
                                   std::to_string(version[2]));
}

INSTANTIATE_TEST_SUITE_P(Modules, PlayerResources, ::testing::ValuesIn(modulePaths()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           return param.index == 0 ? std::string("TestProgram")
                                                  : std::string("Player");
                         });

}  // namespace
