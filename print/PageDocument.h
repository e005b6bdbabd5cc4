#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"

// Printable pages measured in printer pixels at one resolution R, origin at
// the top-left corner of the page, x to the right, y down. What is drawn on a
// page is independent of the file format: a PDF document and a set of PNG
// pages both take the same calls.
namespace dotsmith {

// A bilevel picture handed over row by row: Row(y) gives `width` bytes, 0 for
// black ink, any other value for paper. Rows may be shared between y values;
// the bytes behind a pointer stay as they are while the picture is drawn, so
// that a document may take one pointer for one content.
struct BilevelPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::function<const std::uint8_t*(std::int32_t y)> row;
};

// A colour picture for the colour plates: `width` x `height` pixels of three
// bytes each (cyan, magenta, yellow ink coverage, 0 none to 255 full), row by row.
struct CmyPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  const std::uint8_t* samples = nullptr;
};

// What writing a document would do to files that are there: replace those
// whose bytes differ from the new ones (a file holding exactly the new bytes
// is left out), and leave pages of an earlier, longer run after the new last
// page (a document of one file a page).
struct ReplaceCheck {
  std::vector<std::string> differing;
  std::vector<std::string> leftover;
};

// Whether the document may be written, and which of the leftover pages go
// once it is; the others stay as they are.
struct ReplaceDecision {
  bool write = true;
  std::vector<std::string> removeLeftover;
};

// Asked once by Finish, after the pages are made and before any file is
// replaced; not asked when the document would change no file that is there.
using ReplaceGuard = std::function<ReplaceDecision(const ReplaceCheck&)>;

class PageDocument {
 public:
  virtual ~PageDocument() = default;

  // Finish asks `guard` before it replaces a file (see ReplaceGuard); a
  // document without one replaces every file and removes no leftover page.
  void SetReplaceGuard(ReplaceGuard guard) { replaceGuard_ = std::move(guard); }

  // Starts a new page of `width` x `height` printer pixels.
  virtual void BeginPage(std::int64_t width, std::int64_t height) = 0;
  // Places `picture` with its top-left pixel at (x, y), one picture pixel on one
  // printer pixel, never interpolated, in black ink alone.
  virtual void DrawBilevel(std::int64_t x, std::int64_t y, const BilevelPicture& picture) = 0;
  // Sets `text` (UTF-8) in black ink alone in the label font, `size` pixels
  // high, with its left end on the baseline at (x, y).
  virtual void DrawText(std::int64_t x, std::int64_t y, std::int32_t size, std::string_view text) = 0;
  // Places colour art in cyan, magenta and yellow ink only, scaled to cover the
  // rectangle of `width` x `height` pixels at (x, y).
  virtual void DrawCmy(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                       const CmyPicture& picture) = 0;
  // Records that the current page holds the code `code` (a code string) in
  // the rectangle of `width` x `height` pixels at (x, y), so that a reader of
  // the document can tell which codes it holds and where. Formats that keep
  // no such list ignore it.
  virtual void NoteCode(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                        std::string_view code) {
    static_cast<void>(x), static_cast<void>(y), static_cast<void>(width), static_cast<void>(height);
    static_cast<void>(code);
  }
  // Writes the document; every file goes beside its target and is renamed over
  // it, so a failure leaves nothing behind.
  virtual WriteOutcome Finish() = 0;
  // The system's error number of a failed Finish, 0 when it has none (the
  // document itself failed, or nothing failed).
  virtual int ErrorNumber() const { return 0; }
  // Whether the last Finish failed because the guard refused it.
  bool Declined() const { return declined_; }
  // Why a failed Finish failed, for the message's detail line: the system's
  // reason, or the library's or module loader's; empty when none is known.
  virtual std::string FailureReason() const { return ErrorNumber() != 0 ? std::strerror(ErrorNumber()) : ""; }

 protected:
  // The guard's decision over `check`; every file and no leftover when there
  // is no guard or nothing to ask. A refusal is kept for Declined.
  ReplaceDecision Decide(const ReplaceCheck& check) {
    if (!replaceGuard_ || (check.differing.empty() && check.leftover.empty())) return {};
    ReplaceDecision decision = replaceGuard_(check);
    declined_ = !decision.write;
    return decision;
  }

 private:
  ReplaceGuard replaceGuard_;
  bool declined_ = false;
};

}  // namespace dotsmith
