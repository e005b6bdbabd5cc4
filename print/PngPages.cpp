#include "print/PngPages.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>
#include <new>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/FileCompare.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "platform/WholeFile.h"
#include "render/PngWriter.h"

namespace dotsmith {
namespace {

// A page of 1-bit rows as PNG stores them (most significant bit first, 1 for
// white). Rows with the same content are held once: every row starts as the
// one white row, and drawing gives a row its own copy only when others
// still share it.
class PageRaster {
 public:
  PageRaster(std::int64_t width, std::int64_t height)
      : width_(width), stride_(static_cast<std::size_t>((width + 7) / 8)), ids_(static_cast<std::size_t>(height), 0) {
    rows_.push_back(std::vector<std::uint8_t>(stride_, 0xFF));
    users_.push_back(ids_.size());
  }

  std::int64_t Width() const { return width_; }
  std::int64_t Height() const { return static_cast<std::int64_t>(ids_.size()); }
  const std::uint8_t* Row(std::int64_t y) const { return rows_[ids_[static_cast<std::size_t>(y)]].data(); }
  std::size_t RowIdOf(std::int64_t y) const { return ids_[static_cast<std::size_t>(y)]; }

  // Makes row y use stored row `id`.
  void Assign(std::int64_t y, std::size_t id) {
    std::size_t& current = ids_[static_cast<std::size_t>(y)];
    ++users_[id];
    Release(current);
    current = id;
  }

  // Row y's bytes, its own to change.
  std::uint8_t* Own(std::int64_t y) {
    const std::size_t id = ids_[static_cast<std::size_t>(y)];
    if (users_[id] == 1 && id != 0) return rows_[id].data();
    const std::size_t copy = NewRow(id);
    Assign(y, copy);
    return rows_[copy].data();
  }

  // A stored row holding a copy of stored row `from`, used by no image row yet.
  std::size_t NewRow(std::size_t from) {
    std::size_t id;
    if (!free_.empty()) {
      id = free_.back();
      free_.pop_back();
      rows_[id] = rows_[from];
    } else {
      id = rows_.size();
      rows_.push_back(rows_[from]);
      users_.push_back(0);
    }
    return id;
  }

  std::uint8_t* Data(std::size_t id) { return rows_[id].data(); }

  static void SetBlack(std::uint8_t* row, std::int64_t x) {
    row[x >> 3] &= static_cast<std::uint8_t>(~(0x80u >> (x & 7)));
  }

 private:
  void Release(std::size_t id) {
    if (--users_[id] == 0 && id != 0) {
      rows_[id] = {};
      free_.push_back(id);
    }
  }

  std::int64_t width_;
  std::size_t stride_;
  std::vector<std::size_t> ids_;
  std::vector<std::vector<std::uint8_t>> rows_;
  std::vector<std::size_t> users_;
  std::vector<std::size_t> free_;
};

// libpng's output, gathered into blocks for the file.
class FileOutput final : public PngOutput {
 public:
  FileOutput(AtomicFile& file, FileMatcher& old) : file_(file), old_(old) {}
  bool Write(const std::uint8_t* data, std::size_t size) override {
    old_.Feed(data, size);
    pending_.append(reinterpret_cast<const char*>(data), size);
    return pending_.size() < (1u << 16) || Flush();
  }
  bool Flush() override {
    const bool written = pending_.empty() || file_.Write(pending_);
    pending_.clear();
    return written;
  }

 private:
  AtomicFile& file_;
  FileMatcher& old_;
  std::string pending_;
};

// Encodes the page into `file`, comparing its bytes with the old page's as
// they are made.
bool WritePage(AtomicFile& file, FileMatcher& old, const PageRaster& page, std::int32_t resolution) {
  FileOutput out(file, old);
  return EncodeBilevelPng(
      page.Width(), page.Height(), resolution, Z_DEFAULT_COMPRESSION, [&](std::int64_t y) { return page.Row(y); }, out);
}

// Leftover pages are looked for up to this number.
constexpr std::int64_t kMaxLeftoverPages = 100000;

void (*g_commitHook)(int step) = nullptr;

void NextStep(int& step) {
  if (g_commitHook != nullptr) g_commitHook(step);
  ++step;
}

// A file beside the pages of `path`: its name followed by `suffix`, the name
// shortened first where the name or the whole path would grow too long, so
// that every sheet whose pages can be written can also be committed.
std::string BesidePages(const std::string& path, const std::string& suffix) {
  const std::size_t nameStart = path.rfind('/') + 1;  // 0 when there is no folder
  const std::size_t pathRoom = PATH_MAX - 1 - std::min<std::size_t>(nameStart + suffix.size(), PATH_MAX - 1);
  const std::size_t nameRoom = std::min<std::size_t>(NAME_MAX - suffix.size(), pathRoom);
  return path.substr(0, nameStart + std::min(path.size() - nameStart, nameRoom)) + suffix;
}

// Page `page` of `path`, new, before the set is committed.
std::string StagedPath(const std::string& path, std::int64_t page) {
  return BesidePages(path, ".dotsmith-new-" + std::to_string(page));
}

// The record of a set of pages being committed for `path`.
std::string CommitRecordPath(const std::string& path) { return BesidePages(path, ".dotsmith-commit"); }

// What a commit does: pages 1 to `pages` take their names from their staged
// files, and the leftover pages numbered in `removed` go.
struct PageCommit {
  std::int64_t pages = 0;
  std::vector<std::int64_t> removed;
};

std::string RecordText(const PageCommit& commit) {
  std::string text = "pages " + std::to_string(commit.pages) + "\n";
  for (const std::int64_t page : commit.removed) text += "remove " + std::to_string(page) + "\n";
  return text;
}

// The commit a record holds; nullopt for anything RecordText does not write.
std::optional<PageCommit> ParseRecord(const std::string& text) {
  PageCommit commit;
  std::istringstream lines(text);
  std::string word;
  if (!(lines >> word >> commit.pages) || word != "pages" || commit.pages < 1 || commit.pages >= kMaxLeftoverPages) {
    return std::nullopt;
  }
  std::int64_t page = 0;
  while (lines >> word >> page) {
    if (word != "remove" || page <= commit.pages || page >= kMaxLeftoverPages) return std::nullopt;
    commit.removed.push_back(page);
  }
  if (!lines.eof()) return std::nullopt;
  return commit;
}

// Carries out `commit` for `path`, step by step, and then removes its record.
// A staged page that is gone has taken its name already. Returns 0, or the
// system's error number of a page that cannot take its name (the record then
// stays, for the next document to finish).
int CarryOut(const std::string& path, const PageCommit& commit, int& step) {
  for (std::int64_t page = 1; page <= commit.pages; ++page) {
    const std::string target = PagePngPath(path, page);
    const std::string staged = StagedPath(path, page);
    if (!PathExists(staged)) continue;
    NextStep(step);
    if (!RenameFile(staged, target)) return errno != 0 ? errno : EIO;
  }
  for (const std::int64_t page : commit.removed) {
    NextStep(step);
    RemoveFile(PagePngPath(path, page));
  }
  NextStep(step);
  RemoveFile(CommitRecordPath(path));
  return 0;
}

class PngPages final : public PageDocument {
 public:
  PngPages(std::string path, std::int32_t resolution, const LabelFont* font)
      : path_(std::move(path)), resolution_(resolution), font_(font) {
    RepairPngPages(path_);
  }

  void BeginPage(std::int64_t width, std::int64_t height) override {
    if (!Usable()) return;
    WriteCurrentPage();
    // A side beyond what PNG holds fails at once, before its raster is made.
    if (width <= 0 || height <= 0 || width > kMaxPngSide || height > kMaxPngSide) {
      failed_ = true;
      return;
    }
    page_.emplace(width, height);
  }

  void DrawBilevel(std::int64_t x, std::int64_t y, const BilevelPicture& picture) override {
    if (!Usable() || !page_) return Spoil();
    PageRaster& page = *page_;
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t right = std::min<std::int64_t>(x + picture.width, page.Width());
    if (left >= right) return;
    // Page rows that held the same row before and receive the same picture
    // row end up the same: the result is made once and shared.
    std::map<std::pair<std::size_t, const std::uint8_t*>, std::size_t> made;
    for (std::int32_t py = 0; py < picture.height; ++py) {
      const std::int64_t pageY = y + py;
      if (pageY < 0 || pageY >= page.Height()) continue;
      const std::uint8_t* source = picture.row(py);
      const auto key = std::pair(page.RowIdOf(pageY), source);
      const auto found = made.find(key);
      if (found != made.end()) {
        page.Assign(pageY, found->second);
        continue;
      }
      const std::size_t id = page.NewRow(key.first);
      std::uint8_t* row = page.Data(id);
      for (std::int64_t px = left; px < right; ++px) {
        if (source[px - x] == 0) PageRaster::SetBlack(row, px);
      }
      page.Assign(pageY, id);
      made.emplace(key, id);
    }
  }

  void DrawText(std::int64_t x, std::int64_t y, std::int32_t size, std::string_view text) override {
    if (!Usable() || !page_ || font_ == nullptr) return Spoil();
    const LabelMask mask = font_->Render(text, size);
    PageRaster& page = *page_;
    for (std::int32_t my = 0; my < mask.height; ++my) {
      const std::int64_t pageY = y + mask.top + my;
      if (pageY < 0 || pageY >= page.Height()) continue;
      std::uint8_t* row = nullptr;
      for (std::int32_t mx = 0; mx < mask.width; ++mx) {
        const std::int64_t pageX = x + mask.left + mx;
        if (!mask.IsBlack(mx, my) || pageX < 0 || pageX >= page.Width()) continue;
        if (row == nullptr) row = page.Own(pageY);
        PageRaster::SetBlack(row, pageX);
      }
    }
  }

  void DrawCmy(std::int64_t, std::int64_t, std::int64_t, std::int64_t, const CmyPicture&) override {}

  int ErrorNumber() const override { return error_; }
  std::string FailureReason() const override {
    const std::string failure = failed_ ? PngWritingFailure() : std::string();
    return failure.empty() ? PageDocument::FailureReason() : failure;
  }

  WriteOutcome Finish() override {
    if (Usable()) WriteCurrentPage();
    if (!Usable() || files_.empty()) return Fail(WriteOutcome::kWriteFailed);
    // A folder in a page's place would stop the pages half replaced, so it
    // stops them before any is.
    ReplaceCheck check;
    for (std::size_t i = 0; i < files_.size(); ++i) {
      const std::string page = PagePngPath(path_, static_cast<std::int64_t>(i) + 1);
      if (IsFolder(page)) {
        error_ = EISDIR;
        return Fail(WriteOutcome::kWriteFailed);
      }
      if (!unchanged_[i] && IsRegularFile(page)) check.differing.push_back(page);
    }
    // Pages of an earlier run with more pages, numbered on from the new last one.
    for (auto page = static_cast<std::int64_t>(files_.size()) + 1; page < kMaxLeftoverPages; ++page) {
      std::string leftover = PagePngPath(path_, page);
      if (!PathExists(leftover)) break;
      check.leftover.push_back(std::move(leftover));
    }
    const ReplaceDecision decision = Decide(check);
    if (!decision.write) return Fail(WriteOutcome::kWriteFailed);
    int step = 0;
    // Every new page under its staged name; a failure takes them all back.
    std::vector<std::string> staged;
    for (std::size_t i = 0; i < files_.size(); ++i) {
      NextStep(step);
      const WriteOutcome outcome = files_[i]->Commit();
      if (outcome != WriteOutcome::kOk) {
        NoteError(*files_[i]);
        for (const std::string& page : staged) RemoveFile(page);
        return Fail(outcome);
      }
      staged.push_back(StagedPath(path_, static_cast<std::int64_t>(i) + 1));
    }
    // The record decides the set: from here on, the next document for this
    // path completes the commit should this one not.
    PageCommit commit{static_cast<std::int64_t>(files_.size()), {}};
    for (std::size_t k = 0; k < check.leftover.size(); ++k) {
      if (std::find(decision.removeLeftover.begin(), decision.removeLeftover.end(), check.leftover[k]) !=
          decision.removeLeftover.end()) {
        commit.removed.push_back(commit.pages + static_cast<std::int64_t>(k) + 1);
      }
    }
    NextStep(step);
    int error = 0;
    if (WriteFileAtomically(CommitRecordPath(path_), RecordText(commit), {}, &error) != WriteOutcome::kOk) {
      error_ = error;
      for (const std::string& page : staged) RemoveFile(page);
      return Fail(WriteOutcome::kWriteFailed);
    }
    files_.clear();
    if (const int failed = CarryOut(path_, commit, step); failed != 0) {
      error_ = failed;
      return WriteOutcome::kWriteFailed;
    }
    return WriteOutcome::kOk;
  }

 private:
  bool Usable() const { return !failed_ && !openFailed_; }
  // Keeps the system's reason of the first file that failed.
  void NoteError(const AtomicFile& file) {
    if (error_ == 0) error_ = file.ErrorNumber();
  }
  void Spoil() { failed_ = true; }
  WriteOutcome Fail(WriteOutcome outcome) {
    files_.clear();  // removes every new file
    return openFailed_ ? WriteOutcome::kOpenFailed : outcome;
  }

  // Encodes the page in hand into a new file beside its target and lets the
  // raster go.
  void WriteCurrentPage() {
    if (!page_) return;
    auto file = std::make_unique<AtomicFile>();
    const std::string target = PagePngPath(path_, static_cast<std::int64_t>(files_.size()) + 1);
    FileMatcher old(target);
    if (!file->Open(StagedPath(path_, static_cast<std::int64_t>(files_.size()) + 1))) {
      openFailed_ = true;
      NoteError(*file);
    } else if (!WritePage(*file, old, *page_, resolution_)) {
      failed_ = true;
      NoteError(*file);
    }
    unchanged_.push_back(old.Matches());
    files_.push_back(std::move(file));
    page_.reset();
  }

  std::string path_;
  std::int32_t resolution_;
  const LabelFont* font_;
  std::optional<PageRaster> page_;
  int error_ = 0;
  std::vector<std::unique_ptr<AtomicFile>> files_;
  std::vector<bool> unchanged_;  // whether each new page holds its old file's bytes
  bool failed_ = false;
  bool openFailed_ = false;
};

}  // namespace

std::string PagePngPath(std::string_view path, std::int64_t page) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  const std::size_t cut =
      dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ? path.size() : dot;
  return std::string(path.substr(0, cut)) + "-" + std::to_string(page) + std::string(path.substr(cut));
}

void RepairPngPages(const std::string& path) {
  const std::string record = CommitRecordPath(path);
  if (const std::optional<std::string> text = ReadWholeFile(record, 1 << 20)) {
    if (const std::optional<PageCommit> commit = ParseRecord(*text)) {
      int step = 0;
      CarryOut(path, *commit, step);
      return;
    }
    // A record of no commit of ours: the staged pages, if any, go.
    RemoveFile(record);
  }
  // Staged pages without a record: their run ended before its set was
  // decided, so the old set stands. They were staged from page 1 on.
  for (std::int64_t page = 1; page < kMaxLeftoverPages; ++page) {
    if (!RemoveFile(StagedPath(path, page))) break;
  }
}

void SetPageCommitHookForTesting(void (*hook)(int step)) { g_commitHook = hook; }

std::unique_ptr<PageDocument> CreatePngPages(const std::string& path, std::int32_t resolution, const LabelFont* font) {
  return std::make_unique<PngPages>(path, resolution, font);
}

}  // namespace dotsmith
