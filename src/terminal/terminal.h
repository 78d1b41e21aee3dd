#pragma once
// The screen and keyboard as the program sees them. The real implementation
// draws on the terminal through its terminfo description and reads its keys
// itself; tests use a scripted one.

#include "terminal/key.h"
#include "terminal/screen_image.h"

namespace km {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Makes the terminal show this image (cells, colours, cursor).
  virtual void Present(const ScreenImage& image) = 0;

  // Blocks until a key arrives.
  virtual Key ReadKey() = 0;

  // Whether keys typed ahead are waiting to be read, so that drawing the
  // screen now would be overtaken by the next key.
  virtual bool KeysWaiting() { return false; }

  // Rings the terminal bell.
  virtual void Bell() = 0;

  // Drops every key typed so far and not yet read, so that the next
  // ReadKey() returns only a key pressed after this call. The terminal's
  // own answers to the program's questions are kept.
  virtual void DiscardTypedAhead() = 0;

  // Gives the terminal back to the shell or the next program (modes, cursor,
  // colours) and leaves the last screen visible. Resume() takes it again.
  virtual void Release() {}
  virtual void Resume() {}
};

}  // namespace km
