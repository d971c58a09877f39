// The record's reader gives back what the writer wrote, and refuses, with the reason, anything cut off,
// damaged, of another format or beyond its limits.
#include <gtest/gtest.h>

#include <random>

#include "proof/run_record.h"

namespace ps {
namespace {

using eng::InputEvent;

RunRecord Sample() {
    RunRecord r;
    r.runId = "run-7f3a";
    r.seed = 0xfeedfacecafebeefULL;
    r.level = 42;
    r.contentVersion = "0123456789abcdef0123456789abcdef";
    r.buildId = "0.1+abcdef";
    r.startingStore = {{"bombCount", 3}, {"coinCount", 250}, {"heartCount", -1}};
    r.clock = {123.25, 130.5, 123.24, 0.0133, 1.f};
    r.frames = 900;
    r.events = {
        {1, InputEvent::PointerDown({270.5f, 100.25f})},    {1, InputEvent::PointerUp({270.5f, 100.25f})},
        {30, InputEvent::PointerMove({12.f, 900.f})},       {31, InputEvent::Key(eng::KeyCode::Escape, true)},
        {33, InputEvent::Key(eng::KeyCode::Escape, false)}, {40, InputEvent::Typed("hi\b\n")},
        {41, InputEvent::Scrolled({0.f, -1.5f})},           {900, InputEvent::FocusChanged(false)}};
    r.result = {true, 3, 17};
    return r;
}

TEST(RunRecord, ReadsBackWhatWasWritten) {
    const RunRecord r = Sample();
    EXPECT_EQ(DecodeRunRecord(EncodeRunRecord(r)), r);
    RunRecord empty;
    empty.level = 1;
    EXPECT_EQ(DecodeRunRecord(EncodeRunRecord(empty)), empty);
}

TEST(RunRecord, EveryCutOffRecordIsRefused) {
    const std::string bytes = EncodeRunRecord(Sample());
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_THROW(DecodeRunRecord(bytes.substr(0, n)), RecordError) << "cut at " << n;
    EXPECT_THROW(DecodeRunRecord(bytes + "x"), RecordError);
}

// The compressed body carries a checksum: a damaged byte is refused, or (a bit the format ignores) reads
// as the very same record, never as another run.
TEST(RunRecord, ADamagedByteNeverReadsAsAnotherRecord) {
    const RunRecord original = Sample();
    const std::string bytes = EncodeRunRecord(original);
    int refused = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = bytes;
            damaged[i] = char(damaged[i] ^ (1 << bit));
            try {
                EXPECT_EQ(DecodeRunRecord(damaged), original) << "byte " << i << " bit " << bit;
            } catch (const RecordError&) {
                ++refused;
            }
        }
    EXPECT_GT(refused, int(bytes.size()) * 7);
}

struct Refusal {
    const char* name;
    void (*spoil)(RunRecord&, RecordLimits&);
    const char* says;
};

TEST(RunRecord, ARecordBeyondItsLimitsOrOutOfShapeIsRefusedWithTheReason) {
    const Refusal cases[] = {
        {"too many frames", [](RunRecord&, RecordLimits& l) { l.maxFrames = 899; },
         "900 frames, over the limit"},
        {"too many events", [](RunRecord&, RecordLimits& l) { l.maxEvents = 7; }, "8 events, over the limit"},
        {"too many bytes", [](RunRecord&, RecordLimits& l) { l.maxBytes = 40; },
         "bytes, over the limit of 40"},
        {"too big unpacked", [](RunRecord&, RecordLimits& l) { l.maxDecompressedBytes = 60; },
         "once decompressed, over the limit"},
        {"a long run id", [](RunRecord& r, RecordLimits&) { r.runId.assign(300, 'x'); },
         "the run id of 300 bytes"},
        {"an event after the end", [](RunRecord& r, RecordLimits&) { r.frames = 899; },
         "after the run's 899 frames"},
        {"keys out of order",
         [](RunRecord& r, RecordLimits&) { std::swap(r.startingStore[0], r.startingStore[1]); },
         "out of order"},
        {"no level", [](RunRecord& r, RecordLimits&) { r.level = 0; }, "is not a level"},
        {"a negative result", [](RunRecord& r, RecordLimits&) { r.result.coins = -5; }, "negative result"},
        {"a clock from the future", [](RunRecord& r, RecordLimits&) { r.clock.time = 1e12; },
         "clock reading"},
        {"a position that is no number",
         [](RunRecord& r, RecordLimits&) {
             r.events[2].event.position.x = std::numeric_limits<float>::quiet_NaN();
         },
         "not a finite number"},
    };
    for (const Refusal& c : cases) {
        RunRecord r = Sample();
        RecordLimits limits;
        c.spoil(r, limits);
        try {
            DecodeRunRecord(EncodeRunRecord(r), limits);
            ADD_FAILURE() << c.name << ": read";
        } catch (const RecordError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(RunRecord, OtherBytesAreNotARecord) {
    EXPECT_THROW(DecodeRunRecord(""), RecordError);
    EXPECT_THROW(DecodeRunRecord("PSRR"), RecordError);
    std::string otherFormat = EncodeRunRecord(Sample());
    otherFormat[4] = 2;
    try {
        DecodeRunRecord(otherFormat);
        ADD_FAILURE();
    } catch (const RecordError& e) {
        EXPECT_NE(std::string(e.what()).find("format 2"), std::string::npos) << e.what();
    }
    std::mt19937 random(5);
    for (int i = 0; i < 2000; ++i) {
        std::string junk = "PSRR\x01";
        junk.resize(5 + random() % 200);
        for (std::size_t j = 5; j < junk.size(); ++j)
            junk[j] = char(random());
        EXPECT_THROW(DecodeRunRecord(junk), RecordError);
    }
}

}  // namespace
}  // namespace ps
