/*
 * Drives the host desktop from a test running under wine. RunHostProgram starts a shell command on
 * the host and waits by polling for a marker file. The mouse and keyboard helpers pass xdotool
 * commands through it. GrabScreen has the host's import tool crop the root window into a PPM file,
 * then parses that file into packed RGB pixels, which ColorNear compares channel by channel. Each
 * helper blocks until the host command ends or the scaled timeout passes.
 */
#include "tests/xcgui/screen.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/win/scoped_handles.h"
#include "tests/support/time_scale.h"

namespace xcgui_test {

namespace {

// Widens byte by byte, so only ASCII text converts correctly.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

bool RunHostProgram(const std::string& command) {
  // wine cannot wait on a process of the build machine: the shell leaves a marker file when it is done.
  static int counter = 0;
  // The process id plus a counter per call gives each wait its own marker. A marker left over from
  // an earlier call, or from another test process, therefore cannot end this wait early.
  std::string marker = "/tmp/xcgui-done-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
  // touch runs after the command whatever its exit status, so the marker signals that the command
  // ended, not that it succeeded.
  std::wstring line = Widen("/bin/sh -c \"" + command + "; touch " + marker + "\"");
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return false;
  }
  // For a program of the build machine wine gives no process handle, and the thread field is not a
  // handle at all: it must not be closed.
  vexo::win::ScopedHandle process(info.hProcess);
  vexo::win::ScopedHandle thread(info.hProcess ? info.hThread : nullptr);
  // The host path is reached through wine's Z: drive.
  std::wstring marker_path = Widen("Z:" + marker);
  // Polls every 5 ms. Deleting the marker both proves the command ended and clears the marker
  // away. On timeout this returns false.
  for (DWORD waited = 0; waited < vexo::test::Scaled(10000); waited += 5) {
    if (DeleteFileW(marker_path.c_str())) return true;
    Sleep(5);
  }
  return false;
}

namespace {

void Xdotool(const std::string& arguments) { RunHostProgram("/usr/bin/xdotool " + arguments); }

}  // namespace

void MouseMove(int x, int y) { Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y)); }
void MouseDown() { Xdotool("mousedown 1"); }
void MouseUp() { Xdotool("mouseup 1"); }
// Presses button 1 `count` times, with 60 ms between clicks.
void MouseClick(int count) { Xdotool("click --repeat " + std::to_string(count) + " --delay 60 1"); }
void Keys(const std::string& keys) { Xdotool("key --delay 30 " + keys); }
void TypeText(const std::string& text) { Xdotool("type --delay 30 '" + text + "'"); }

std::optional<Screenshot> GrabScreen(const RECT& rect) {
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  std::string name = "/tmp/xcgui-shot-" + std::to_string(GetCurrentProcessId()) + ".ppm";
  std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(rect.left) +
                         "+" + std::to_string(rect.top);
  // Removes any old shot first, so a failed import cannot leave an earlier image to be read.
  DeleteFileW(Widen("Z:" + name).c_str());
  if (!RunHostProgram("/usr/bin/import -window root -crop " + geometry + " +repage -depth 8 ppm:" + name)) {
    return std::nullopt;
  }
  FILE* file = _wfopen(Widen("Z:" + name).c_str(), L"rb");
  if (!file) return std::nullopt;
  Screenshot shot;
  int max_value = 0;
  // After the three header numbers, fgetc consumes the single whitespace byte, so fread starts at
  // the first pixel.
  bool header = fscanf(file, "P6 %d %d %d", &shot.width, &shot.height, &max_value) == 3 && fgetc(file) != EOF;
  // Any size other than the requested one, or samples that are not 8-bit, leaves the pixels empty
  // and ends in nullopt.
  if (header && shot.width == width && shot.height == height && max_value == 255) {
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    if (fread(rgb.data(), 1, rgb.size(), file) == rgb.size()) {
      shot.pixels.resize(static_cast<size_t>(width) * height);
      for (size_t i = 0; i < shot.pixels.size(); ++i) {
        // Packs each pixel as 0xRRGGBB. For example, the bytes 30, 136, 229 become 0x1E88E5.
        shot.pixels[i] = (rgb[i * 3] << 16) | (rgb[i * 3 + 1] << 8) | rgb[i * 3 + 2];
      }
    }
  }
  fclose(file);
  DeleteFileW(Widen("Z:" + name).c_str());
  if (shot.pixels.empty()) return std::nullopt;
  return shot;
}

// Compares only the low three bytes, so any top byte is ignored. For example, 0x1E88E5 against
// 0x1F87E5 with tolerance 1 is near.
bool ColorNear(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
      return false;
    }
  }
  return true;
}

}  // namespace xcgui_test
