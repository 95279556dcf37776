#include "second-pass/midi/sounding_bars.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "common/scratch_file.hpp"

namespace korb::midi {

namespace {

static_assert(std::is_trivially_copyable_v<SoundingNote> && std::is_trivially_copyable_v<Pause> &&
              std::is_trivially_copyable_v<KeyChange>);

// A bar's record in the scratch file: its length, the bar's fields, its key
// changes, pauses, ending text and notes, each list after its count.
template <typename T>
void put_raw(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
void put_list(std::string& out, const T* items, std::size_t count) {
    put_raw(out, static_cast<std::uint32_t>(count));
    if (count > 0) out.append(reinterpret_cast<const char*>(items), count * sizeof(T));
}

struct BarFields {
    int written_start, length, meter_count, beat_units, key, first_note, note_count;
    std::uint8_t left_repeat, right_repeat, volta_start, volta_end;
};

void put_record(std::string& out, const SoundingBar& bar, const std::deque<SoundingNote>& notes, std::size_t first) {
    out.clear();
    put_raw(out, std::uint32_t{0});   // the length, filled in below
    put_raw(out, BarFields{bar.written_start, bar.length, bar.meter_count, bar.beat_units, bar.key, bar.first_note,
                           bar.note_count, bar.left_repeat, bar.right_repeat, bar.volta_start, bar.volta_end});
    put_list(out, bar.key_changes.data(), bar.key_changes.size());
    put_list(out, bar.pauses.data(), bar.pauses.size());
    put_list(out, bar.volta_text.data(), bar.volta_text.size());
    put_raw(out, static_cast<std::uint32_t>(bar.note_count));
    for (std::size_t i = 0; i < static_cast<std::size_t>(bar.note_count); ++i) put_raw(out, notes[first + i]);
    const auto length = static_cast<std::uint32_t>(out.size() - sizeof(std::uint32_t));
    std::memcpy(out.data(), &length, sizeof length);
}

// Reads a record's fields in order; a record shorter than its fields is a failure.
class RecordReader {
public:
    explicit RecordReader(const std::string& bytes) : bytes_(bytes) {}

    template <typename T>
    T raw() {
        T value;
        take(&value, sizeof value);
        return value;
    }

    template <typename List>
    void list(List& items) {
        items.resize(raw<std::uint32_t>());
        take(items.data(), items.size() * sizeof items[0]);
    }

private:
    void take(void* into, std::size_t n) {
        if (n == 0) return;   // an empty list: no storage to copy into
        if (n > bytes_.size() - at_) throw ScratchFailure();
        std::memcpy(into, bytes_.data() + at_, n);
        at_ += n;
    }
    const std::string& bytes_;
    std::size_t at_ = 0;
};

constexpr std::size_t mark_every = 64;   // bars between the places kept for reading back
constexpr std::size_t window = 16;       // bars read back that stay in memory
constexpr std::size_t read_chunk = 1 << 16;

}  // namespace

// The bars put away, and a few of them read back: a repeat reads them in order
// from the bar it returns to.
struct SoundingBars::PutAway {
    kor::ScratchFile file;
    std::size_t first = 0;              // the first bar in the file; those before are dropped
    std::vector<std::size_t> marks;     // where bar first + k * mark_every starts in the file
    std::string record;                 // the record being written or read

    std::deque<SoundingBar> bars;       // read back: bars [bars_first, bars_first + bars.size())
    std::size_t bars_first = 0;
    std::deque<SoundingNote> notes;     // their notes, from notes_first on
    std::size_t notes_first = 0;
    std::size_t next_at = 0;            // where the record of the bar after them starts
    std::string chunk;                  // bytes of the file from chunk_at on, read at a time
    std::size_t chunk_at = 0;

    void write(const SoundingBar& bar, const std::deque<SoundingNote>& notes_held, std::size_t first_note,
               std::size_t index) {
        if ((index - first) % mark_every == 0) marks.push_back(file.size());
        put_record(record, bar, notes_held, first_note);
        file.write(record);
        if (file.failed()) throw ScratchFailure();
    }

    // Starts the file again with bar `from`: the bars before it are dropped.
    void restart(std::size_t from) {
        file.clear();
        marks.clear();
        first = from;
        forget_read();
    }

    void forget_read() {
        bars.clear();
        notes.clear();
        chunk.clear();
        chunk_at = 0;
    }

    const SoundingBar& bar(std::size_t i) {
        if (i < first) throw ScratchFailure();   // a dropped bar is never asked for
        if (bars.empty() || i < bars_first || i > bars_first + bars.size()) go_to_mark_before(i);
        while (i >= bars_first + bars.size()) read_next();
        return bars[i - bars_first];
    }

    void go_to_mark_before(std::size_t i) {
        const std::size_t k = (i - first) / mark_every;
        bars.clear();
        notes.clear();
        bars_first = first + k * mark_every;
        next_at = marks.at(k);
    }

    void read_next() {
        std::uint32_t length = 0;
        fetch(next_at, sizeof length, reinterpret_cast<char*>(&length));
        record.resize(length);
        fetch(next_at + sizeof length, length, record.data());
        next_at += sizeof length + length;
        RecordReader in(record);
        SoundingBar b;
        const auto f = in.raw<BarFields>();
        b.written_start = f.written_start;
        b.length = f.length;
        b.meter_count = f.meter_count;
        b.beat_units = f.beat_units;
        b.key = f.key;
        b.first_note = f.first_note;
        b.note_count = f.note_count;
        b.left_repeat = f.left_repeat != 0;
        b.right_repeat = f.right_repeat != 0;
        b.volta_start = f.volta_start != 0;
        b.volta_end = f.volta_end != 0;
        in.list(b.key_changes);
        in.list(b.pauses);
        in.list(b.volta_text);
        if (bars.empty()) notes_first = static_cast<std::size_t>(b.first_note);
        const auto count = in.raw<std::uint32_t>();
        for (std::uint32_t n = 0; n < count; ++n) notes.push_back(in.raw<SoundingNote>());
        bars.push_back(std::move(b));
        while (bars.size() > window) {
            notes.erase(notes.begin(), notes.begin() + bars.front().note_count);
            notes_first += static_cast<std::size_t>(bars.front().note_count);
            bars.pop_front();
            ++bars_first;
        }
    }

    // Bytes [at, at + n) of the file, through a piece of it read at a time.
    void fetch(std::size_t at, std::size_t n, char* into) {
        if (at < chunk_at || at + n > chunk_at + chunk.size()) {
            chunk_at = at;
            chunk.resize(std::min(file.size() - std::min(at, file.size()), std::max(n, read_chunk)));
            if (chunk.size() < n || !file.read(at, chunk.size(), chunk.data())) throw ScratchFailure();
        }
        std::memcpy(into, chunk.data() + (at - chunk_at), n);
    }
};

SoundingBars::SoundingBars() : put_(std::make_unique<PutAway>()) {}
SoundingBars::~SoundingBars() = default;
SoundingBars::SoundingBars(SoundingBars&&) noexcept = default;
SoundingBars& SoundingBars::operator=(SoundingBars&&) noexcept = default;

const SoundingBar& SoundingBars::operator[](std::size_t i) const {
    if (i >= first_held_) return held_[i - first_held_];
    return put_->bar(i);
}

const SoundingNote& SoundingBars::note(std::size_t i) const {
    if (i >= first_held_note_) return notes_[i - first_held_note_];
    return put_->notes.at(i - put_->notes_first);
}

void SoundingBars::put_away(std::size_t end, std::size_t needed) {
    end = std::min(end, size() == 0 ? 0 : size() - 1);
    if (end <= first_held_) return;
    PutAway& p = *put_;
    if (needed >= first_held_) p.restart(std::min(needed, end));
    for (; first_held_ < end; ++first_held_) {
        const SoundingBar& bar = held_.front();
        if (first_held_ >= p.first) p.write(bar, notes_, 0, first_held_);
        const auto count = static_cast<std::size_t>(bar.note_count);
        notes_.erase(notes_.begin(), notes_.begin() + static_cast<std::ptrdiff_t>(count));
        first_held_note_ += count;
        held_.pop_front();
    }
}

}  // namespace korb::midi
