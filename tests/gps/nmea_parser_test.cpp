// The NMEA sentence parser through the message feed and file replay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "gps/kst_comport.h"
#include "gps_test_util.h"
#include "kstmap/gps.h"
#include "platform/kst_time.h"

namespace {

using kst::test::U16;

// A message source fed line by line.
class Feed {
 public:
  // Feed owns the handle: it is opened here and closed in the destructor, so a test that leaves
  // early through a failed assertion still gives its place in the source table back.
  Feed() : gps_(gpsOpen_MessageNMEAO183()) {}
  ~Feed() { gpsClose_MessageNMEAO183(gps_); }
  void Put(const std::string& line) {
    // ASSERT_EQ needs a void function and returns only from Put, not from the calling test. After
    // a refused message the test goes on and its later expectations run on the older state.
    ASSERT_EQ(1, gpsPutTheMessageNMEAO183(gps_, line.c_str(), static_cast<int>(line.size())));
  }
  HGPS handle() const { return gps_; }
  // X carries the latitude and Y the longitude, both in signed degrees. The height is optional,
  // and callers that need only the position pass nothing.
  DOUBLEPOINT Degrees(double* height = nullptr) const {
    DOUBLEPOINT p{};
    gpsGetSourcePoint(gps_, &p, height);
    return p;
  }

 private:
  HGPS gps_;
};

// NMEA packs degrees and minutes into one number: 4807.038 is 48 degrees and 7.038 minutes, so 48
// + 7.038 / 60 = 48.1173. S and W turn the sign, as in 15112.600,E = 151.21 against 12311.12,W =
// -123.185333.
TEST(NmeaParser, PositionsFromEverySentenceKind) {
  // The expected values include what a sentence does not carry: satellites and quality stay 0 and
  // the altitude stays at -111111.0, the mark for unknown. GNS gives satellites and altitude but
  // leaves the quality at 0.
  struct Case {
    const char* line;
    double lat, lon, alt;
    int sats, quality;
  } cases[] = {
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n", 48.1173,
       11.516666666666667, 545.4, 8, 1},
      {"$GNGGA,123519,3351.500,S,15112.600,E,2,11,0.9,12.5,M,46.9,M,,*47", -33.858333333333333,
       151.21, 12.5, 11, 2},
      {"$GLGLL,4916.45,N,12311.12,W,225444,A*31", 49.274166666666666, -123.18533333333333, -111111.0, 0,
       0},
      // The older form without time and status.
      {"$GPGLL,4916.45,S,12311.12,E*31", -49.274166666666666, 123.18533333333333, -111111.0, 0, 0},
      {"$GPGNS,112257.00,3844.24011,N,00908.43828,W,AN,03,10.5,-12.25,,*57", 38.737335166666667,
       -9.140638, -12.25, 3, 0},
      {"$GNRMC,225446,A,4916.45,S,12311.12,E,000.5,054.7,191194,020.3,E*68", -49.274166666666666,
       123.18533333333333, -111111.0, 0, 0},
  };
  // Each case gets a new source, so a value left by the sentence before it cannot satisfy an
  // expectation.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Feed feed;
    feed.Put(c.line);
    // Starting from 0 shows that the call itself writes the unknown mark -111111.0 for sentences
    // without altitude.
    double alt = 0;
    DOUBLEPOINT p = feed.Degrees(&alt);
    EXPECT_NEAR(c.lat, p.X, 1e-12);
    EXPECT_NEAR(c.lon, p.Y, 1e-12);
    EXPECT_DOUBLE_EQ(c.alt, alt);
    EXPECT_EQ(c.sats, gpsSatelliteCount(feed.handle()));
    EXPECT_EQ(c.quality, gpsQuality(feed.handle()));
    DOUBLEPOINT r{};
    // gpsGetPoint gives the same position in radians, while gpsGetSourcePoint gives degrees. It is
    // also called with a null height here, which must be accepted.
    gpsGetPoint(feed.handle(), &r, nullptr);
    EXPECT_NEAR(c.lat * M_PI / 180, r.X, 1e-14);
    EXPECT_NEAR(c.lon * M_PI / 180, r.Y, 1e-14);
  }
}

// One source lives through the whole test, so the order of the sentences matters: many
// expectations check that a value from an earlier sentence survived, or did not survive, a later
// one.
TEST(NmeaParser, WhatIsKeptAndWhatNot) {
  Feed feed;
  DOUBLEPOINT p{};
  double alt = 0;
  // Before any fix.
  ASSERT_EQ(1, gpsGetPoint(feed.handle(), &p, &alt));
  // The call answers 1 even with no fix, so its result does not tell a caller whether a position
  // exists. The point 0, 0 with altitude -111111.0 is what an untouched source holds.
  EXPECT_EQ(0, p.X);
  EXPECT_EQ(0, p.Y);
  EXPECT_EQ(-111111.0, alt);
  // Latitude 0: no position, quality, satellites or altitude.
  feed.Put("$GPGGA,123519,0000.000,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47");
  EXPECT_EQ(0, gpsIsUpdate(feed.handle()));
  EXPECT_EQ(0, gpsQuality(feed.handle()));
  EXPECT_EQ(0, gpsSatelliteCount(feed.handle()));
  // An altitude of 0.0000005 leaves the altitude unknown.
  feed.Put("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,0.0000005,M,46.9,M,,*47");
  EXPECT_EQ(1, gpsIsUpdate(feed.handle()));
  feed.Degrees(&alt);
  EXPECT_EQ(-111111.0, alt);
  // The update mark is used up: after the query above and the reading of the point it is 0 until
  // another position arrives.
  EXPECT_EQ(0, gpsIsUpdate(feed.handle()));
  // RMC with status V keeps only the time.
  feed.Put("$GPRMC,101010.5,V,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*68");
  GPSTIME t{};
  ASSERT_EQ(1, gpsCurrentTime(feed.handle(), &t));
  // Time is the hhmmss field taken as one number, so 101010.5 means 10:10:10.5 and not a count of
  // seconds.
  EXPECT_DOUBLE_EQ(101010.5, t.Time);
  // The sentence did carry the date 191194, so a day of 0 shows that status V keeps the date out
  // as well as the position and course.
  EXPECT_EQ(0, t.Day);
  EXPECT_EQ(0, gpsIsUpdate(feed.handle()));
  EXPECT_EQ(0, gpsIsUpdateCourse(feed.handle()));
  // RMC with A: date, course.
  feed.Put("$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*68");
  gpsCurrentTime(feed.handle(), &t);
  EXPECT_EQ(19, t.Day);
  EXPECT_EQ(11, t.Month);
  // The date field is ddmmyy and its year stays as two digits, 94. ZDA further down stores 2002 in
  // the same member, so a reader of Year must expect both forms.
  EXPECT_EQ(94, t.Year);
  EXPECT_EQ(1, gpsIsUpdateCourse(feed.handle()));
  double course = 0;
  ASSERT_EQ(1, gpsCourse(feed.handle(), &course));
  EXPECT_DOUBLE_EQ(54.7, course);
  // Like the position mark, the course mark is 0 again once the course has been asked for and
  // read.
  EXPECT_EQ(0, gpsIsUpdateCourse(feed.handle()));
  // ZDA: four-digit year and zone.
  feed.Put("$GPZDA,201530.00,04,07,2002,-05,30*7B");
  gpsCurrentTime(feed.handle(), &t);
  EXPECT_DOUBLE_EQ(201530.0, t.Time);
  EXPECT_EQ(4, t.Day);
  EXPECT_EQ(7, t.Month);
  EXPECT_EQ(2002, t.Year);
  EXPECT_EQ(-5, t.ZoneHours);
  EXPECT_EQ(30, t.ZoneMinutes);
  // VTG: speed only in km/h, and the old form ending at the unit.
  double speed = 0;
  feed.Put("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A*25");
  gpsSpeed(feed.handle(), &speed);
  EXPECT_DOUBLE_EQ(10.2, speed);
  feed.Put("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,N,A*25");
  // With N in the place of K the speed becomes 0: neither the 10.2 of the sentence before nor the
  // 005.5 in the knots field is used.
  gpsSpeed(feed.handle(), &speed);
  EXPECT_EQ(0, speed);
  // Here the star follows the unit directly, with no mode field between them, so the unit must be
  // recognised at the end of the data too.
  feed.Put("$GPVTG,154.7,T,034.4,M,005.5,N,020.4,K*48");
  gpsSpeed(feed.handle(), &speed);
  EXPECT_DOUBLE_EQ(20.4, speed);
  gpsCourse(feed.handle(), &course);
  EXPECT_DOUBLE_EQ(154.7, course);
  // GSA: mode, satellites in the fix, dilutions.
  feed.Put("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39");
  EXPECT_EQ(3, gpsDeviceMode3D(feed.handle()));
  // The array is left unset on purpose of the check below: numbers[5] can be relied on as 0 only
  // if the call writes it. Empty fields are skipped and the rest close up, so 04,05,,09,12,,,24
  // becomes 4, 5, 9, 12, 24.
  int32_t numbers[30];
  ASSERT_EQ(1, gpsSatelliteNumbers(feed.handle(), numbers, 30));
  EXPECT_EQ(4, numbers[0]);
  EXPECT_EQ(5, numbers[1]);
  EXPECT_EQ(9, numbers[2]);
  EXPECT_EQ(12, numbers[3]);
  EXPECT_EQ(24, numbers[4]);
  EXPECT_EQ(0, numbers[5]);
  double v = 0;
  gpsFactorPDOP(feed.handle(), &v);
  EXPECT_DOUBLE_EQ(2.5, v);
  gpsFactorHDOP(feed.handle(), &v);
  EXPECT_DOUBLE_EQ(1.3, v);
  gpsFactorVDOP(feed.handle(), &v);
  EXPECT_DOUBLE_EQ(2.1, v);
  // DTM and unknown sentences change nothing; truncated ones keep what
  // was read.
  feed.Put("$GPDTM,W84,,0.0,N,0.0,E,0.0,W84*6F");
  feed.Put("$GPXYZ,1,2,3*00");
  feed.Put("$GPGGA,123519,5000.000,N,01000.000,E,4");
  // The latitude and longitude fields were complete, so they replace the old position. The quality
  // 4 was cut off before its comma and is not taken, which leaves the 1 of the earlier GGA
  // sentence.
  EXPECT_NEAR(50.0, feed.Degrees().X, 1e-12);
  EXPECT_EQ(1, gpsQuality(feed.handle()));  // field 6 had no comma
}

TEST(NmeaParser, SkyViewSequences) {
  Feed feed;
  HGPS h = feed.handle();
  // 1/3, 2/3, 3/3 sets the visible count at 3/3.
  feed.Put("$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74");
  // The total of 11 stands in every message of the sequence, but it is published only when the
  // last message has arrived in order.
  EXPECT_EQ(0, gpsVisibleSatelliteCount(h));
  feed.Put("$GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00*74");
  EXPECT_EQ(0, gpsVisibleSatelliteCount(h));
  feed.Put("$GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00,,,,*4D");
  EXPECT_EQ(11, gpsVisibleSatelliteCount(h));
  // Records are counted by blocks and not by the announced total: three messages of four blocks
  // give 12, although only 11 satellites are visible.
  ASSERT_EQ(12, gpsSatelliteParamCount(h));  // the last block is empty
  GPSSATELLITE sats[24] = {};
  ASSERT_EQ(1, gpsSatelliteParam(h, sats, 24));
  // Index 5 is the second block of the second message, 16,57,208,39, since the first message fills
  // 0 to 3. Only two characters of the number are compared.
  EXPECT_EQ(0, std::strncmp(sats[5].Number, "16", 2));
  EXPECT_EQ(57, sats[5].Elevation);
  EXPECT_EQ(208, sats[5].Azimuth);
  EXPECT_EQ(39, sats[5].Snr);
  EXPECT_EQ(0, gpsSatelliteParam(h, sats, 0));
  // GLONASS goes to its own records.
  feed.Put("$GLGSV,1,1,02,65,40,083,46,66,17,308,41*6A");
  EXPECT_EQ(2, gpsGlSatelliteParamCount(h));
  // The visible count is shared by the talkers and holds the total of the last finished sequence,
  // while the GPS records keep their 12 entries.
  EXPECT_EQ(2, gpsVisibleSatelliteCount(h));
  EXPECT_EQ(12, gpsSatelliteParamCount(h));
  // 1/3 then 3/3 is dropped at 3/3; a new first message starts over.
  feed.Put("$GPGSV,3,1,09,01,03,111,00,02,15,270,00,06,01,010,00,13,06,292,00*74");
  feed.Put("$GPGSV,3,3,09,22,42,067,42*4D");
  // The 2 is still the GLONASS total. The broken GPS sequence announced 9, and that must not show.
  EXPECT_EQ(2, gpsVisibleSatelliteCount(h));
  feed.Put("$GPGSV,2,1,07,01,03,111,00,02,15,270,00,06,01,010,00,13,06,292,00*74");
  feed.Put("$GPGSV,2,2,07,22,42,067,42,23,42,067,42,24,42,067,42*4D");
  EXPECT_EQ(7, gpsVisibleSatelliteCount(h));
  // The last message ends after three blocks, so 4 + 3 = 7 records are made. Missing blocks add
  // nothing, unlike the empty but present block above.
  EXPECT_EQ(7, gpsSatelliteParamCount(h));
  // More than 24 satellites keep 24 records.
  for (int m = 1; m <= 7; ++m) {
    // Seven messages of four blocks announce and deliver 28 satellites. The numbers 10 to 13 recur
    // in each message, so the count of 24 also shows that equal numbers are not merged.
    std::string line = "$GPGSV,7,"+ std::to_string(m) + ",28";
    for (int k = 0; k < 4; ++k) line += ",1" + std::to_string(k) + ",10,100,30";
    feed.Put(line + "*00");
  }
  EXPECT_EQ(28, gpsVisibleSatelliteCount(h));
  EXPECT_EQ(24, gpsSatelliteParamCount(h));
}

// The visible count drops to 0 more than 5 s after the last sky view, also
// across the turn of a minute.
uint32_t gTicks = 0;
// Stands in for the tick source, so a test moves the time by setting gTicks instead of waiting.
uint32_t TestTicks() { return gTicks; }

// Each talker's sky view is its own sequence: messages of other talkers
// between its messages, a dropped message or a repeated one leave the
// records of every talker as its own sentences give them.
TEST(NmeaParser, SkyViewSequencesPerTalker) {
  // An empty expected list means that the talker must publish no records: GN sentences count for
  // neither list, and a GL sequence that lost its middle message leaves nothing behind.
  struct Case {
    const char* what;
    std::vector<const char*> lines;
    std::vector<std::string> gps, glonass;  // expected satellite numbers
  } cases[] = {
      {"interleaved GP and GL",
       {"$GPGSV,2,1,06,01,10,100,30,02,10,100,30,03,10,100,30,04,10,100,30*00",
        "$GLGSV,2,1,06,65,10,100,30,66,10,100,30,67,10,100,30,68,10,100,30*00",
        "$GPGSV,2,2,06,05,10,100,30,06,10,100,30*00",
        "$GLGSV,2,2,06,69,10,100,30,70,10,100,30*00"},
       {"01", "02", "03", "04", "05", "06"},
       {"65", "66", "67", "68", "69", "70"}},
      {"a GN sequence between a GP one's messages",
       {"$GPGSV,2,1,05,01,10,100,30,02,10,100,30,03,10,100,30,04,10,100,30*00",
        "$GNGSV,2,1,05,11,10,100,30,12,10,100,30,13,10,100,30,14,10,100,30*00",
        "$GPGSV,2,2,05,05,10,100,30*00"},
       {"01", "02", "03", "04", "05"},
       {}},
      {"a GL message dropped, the GP sequence completes",
       {"$GLGSV,3,1,09,65,10,100,30,66,10,100,30,67,10,100,30,68,10,100,30*00",
        "$GPGSV,2,1,05,01,10,100,30,02,10,100,30,03,10,100,30,04,10,100,30*00",
        "$GLGSV,3,3,09,73,10,100,30*00",
        "$GPGSV,2,2,05,05,10,100,30*00"},
       {"01", "02", "03", "04", "05"},
       {}},
      {"a repeated GP message is ignored, a GL sequence between completes",
       {"$GPGSV,2,1,05,01,10,100,30,02,10,100,30,03,10,100,30,04,10,100,30*00",
        "$GPGSV,2,1,05,01,10,100,30,02,10,100,30,03,10,100,30,04,10,100,30*00",
        "$GLGSV,1,1,02,65,10,100,30,66,10,100,30*00",
        "$GPGSV,2,2,05,05,10,100,30*00",
        "$GPGSV,2,2,05,05,10,100,30*00"},
       {"01", "02", "03", "04", "05"},
       {"65", "66"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Feed feed;
    for (const char* line : c.lines) feed.Put(line);
    HGPS h = feed.handle();
    // Builds each number from exactly two characters, so the comparison does not depend on a zero
    // following them in the record.
    auto numbers = [](const GPSSATELLITE* sats, int n) {
      std::vector<std::string> out;
      for (int i = 0; i < n; ++i) out.emplace_back(sats[i].Number, 2);
      return out;
    };
    GPSSATELLITE sats[24] = {};
    const int gpsCount = gpsSatelliteParamCount(h);
    // With no records expected, the read is skipped and the empty list is compared as it is.
    // Asserting an answer of 1 would demand something of the call that this test does not claim.
    if (gpsCount > 0) {
      ASSERT_EQ(1, gpsSatelliteParam(h, sats, 24));
    }
    EXPECT_EQ(c.gps, numbers(sats, gpsCount));
    GPSSATELLITE gl[24] = {};
    const int glCount = gpsGlSatelliteParamCount(h);
    if (glCount > 0) {
      ASSERT_EQ(1, gpsGlSatelliteParam(h, gl, 24));
    }
    EXPECT_EQ(c.glonass, numbers(gl, glCount));
  }
}

// An empty message of a valid source is processed (nothing in it) and
// answers 1; a null one answers 0.
TEST(NmeaParser, EmptyMessageIsProcessed) {
  Feed feed;
  EXPECT_EQ(1, gpsPutTheMessageNMEAO183(feed.handle(), "", 0));
  EXPECT_EQ(0, gpsPutTheMessageNMEAO183(feed.handle(), nullptr, 0));
  feed.Put("$GPGLL,4916.45,N,12311.12,W,225444,A*31");
  EXPECT_EQ(1, gpsPutTheMessageNMEAO183(feed.handle(), "", 0));
  // The second empty message came after this position and must not have cleared it.
  EXPECT_NEAR(49.274166666666666, feed.Degrees().X, 1e-12);
}

TEST(NmeaParser, SkyViewTimeOutByElapsedTime) {
  // The time must be set before the sentence is put, because the age of the sky view is measured
  // from its arrival. At 62000 it is 4000 ms old and still counts; at 63001 it is 5001 ms old and
  // the count is 0.
  gTicks = 58000;
  kst::TickSource old = kst::SetTickSource(TestTicks);
  Feed feed;
  feed.Put("$GPGSV,1,1,02,01,40,083,46,02,17,308,41*70");
  EXPECT_EQ(2, gpsVisibleSatelliteCount(feed.handle()));
  gTicks = 62000;  // "second 2" of the next minute
  EXPECT_EQ(2, gpsVisibleSatelliteCount(feed.handle()));
  gTicks = 63001;
  EXPECT_EQ(0, gpsVisibleSatelliteCount(feed.handle()));
  // The tick source is global, so it has to be put back for the tests that follow. The body uses
  // only EXPECT checks, which do not return, so this line is reached even after a failure.
  kst::SetTickSource(old);
}

int gMaskCalls = 0;
void* gMaskParameter = nullptr;
std::string gMaskText;
// Notes each call in the globals above, from which the test reads how often it ran, with which
// parameter and for which mask.
int MaskCall(void* parameter, const GPSMASK* mask, double, double) {
  ++gMaskCalls;
  gMaskParameter = parameter;
  // The length is bounded by the array, so a mask text that fills it without a closing zero is
  // still read within its limits.
  gMaskText.assign(mask->Mask, strnlen(mask->Mask, sizeof mask->Mask));
  return 1;
}

TEST(NmeaParser, MasksAndRecords) {
  Feed feed;
  HGPS h = feed.handle();
  int tag = 0;
  // The mask is shorter than the sentence name: $PGRM also catches $PGRME. The address of tag
  // serves only as a recognisable value that must come back unchanged.
  ASSERT_EQ(1, gpsSetMask(h, "$PGRM", MaskCall, &tag));
  feed.Put("$PGRME,15.0,M,45.0,M,25.0,M*1C");
  EXPECT_EQ(1, gMaskCalls);
  EXPECT_EQ(&tag, gMaskParameter);
  EXPECT_EQ("$PGRM", gMaskText);
  // A record holding the mask text is not parsed.
  ASSERT_EQ(1, gpsSetMask(h, "Z$GPGGA", MaskCall, &tag));
  // A null function removes an entry, and the text is compared without regard to case. Had the
  // entry stayed, the table would fill up too early further down.
  ASSERT_EQ(1, gpsSetMask(h, "z$gpgga", nullptr, nullptr));  // frees it
  ASSERT_EQ(1, gpsSetMask(h, "4807", MaskCall, &tag));
  ASSERT_EQ(1, gpsSetMask(h, "4807", MaskCall, &tag));  // same entry again
  gMaskCalls = 0;
  feed.Put("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47");
  // The mask 4807 sits in the middle of the record, so the text is looked for anywhere and not
  // just at the start. The masked record goes to the callback and leaves the position alone.
  EXPECT_EQ(0, gpsIsUpdate(h));
  EXPECT_EQ(1, gMaskCalls);
  EXPECT_EQ("4807", gMaskText);
  ASSERT_EQ(1, gpsSetMask(h, "4807", nullptr, nullptr));
  feed.Put("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47");
  EXPECT_EQ(1, gpsIsUpdate(h));
  // 32 entries at most.
  for (int i = 0; i < 31; ++i) ASSERT_EQ(1, gpsSetMask(h, ("M" + std::to_string(i)).c_str(), MaskCall, &tag));
  // Only $PGRM is left from above, and the 31 new masks bring the table to 32. This works out only
  // if both removals freed their entries and the repeated 4807 took no second one.
  EXPECT_EQ(0, gpsSetMask(h, "ONE MORE", MaskCall, &tag));
  EXPECT_EQ(0, gpsSetMask(h, "", MaskCall, &tag));

  // The last record once; the message without line end keeps its last
  // character.
  char record[128];
  EXPECT_EQ(1, gpsGetRecord(h, record, sizeof record));
  EXPECT_STREQ("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", record);
  // A record is handed out once; the next call answers 0 until another message arrives.
  EXPECT_EQ(0, gpsGetRecord(h, record, sizeof record));
  feed.Put("$GPDTM,W84*6F\r\n");
  char16_t wide[8];
  // The size is given in bytes: 16 bytes hold 8 characters, 7 of text and the closing zero. The
  // answer is 7 here, whereas gpsGetRecord answers 1.
  EXPECT_EQ(7, gpsGetRecordUn(h, wide, sizeof wide));
  EXPECT_EQ(std::u16string(u"$GPDTM,"), std::u16string(wide));
  feed.Put("$GPDTM,W84*6F");
  // A short buffer cuts the text and still closes it: 5 bytes take $GPD and the zero.
  EXPECT_EQ(1, gpsGetRecord(h, record, 5));
  EXPECT_STREQ("$GPD", record);
  EXPECT_EQ(0, gpsGetRecord(h, record, 1));
}

TEST(NmeaParser, RecordAssemblyLimits) {
  kst::TComPort port;
  // 1024 bytes without an end are parsed; the 1025th begins a new record.
  std::string longLine = "$GPGGA,1," + std::string(1024 - 9, 'x');
  // ProcessChar answers 1 for a byte taken into a record, 0 for the byte that ends one and -1 for
  // a byte it discards. The line is 9 + 1015 = 1024 bytes long, so no byte of it may end the
  // record.
  for (char c : longLine) EXPECT_EQ(1, kst::ProcessChar(&port, static_cast<unsigned char>(c)));
  EXPECT_EQ(0, port.newRecord);
  EXPECT_EQ(1, kst::ProcessChar(&port, '$'));
  EXPECT_EQ(1, port.newRecord);
  // The stored length is one more than the 1024 bytes of the finished record.
  EXPECT_EQ(1024 + 1, port.lastRecordLength);
  EXPECT_EQ(0, kst::ProcessChar(&port, '\n'));
  // After 1000 records begun without '$' only '$' begins one.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(1, kst::ProcessChar(&port, 'x')) << i;
    ASSERT_EQ(0, kst::ProcessChar(&port, '\n'));
  }
  // The records above are each an x and a line end. After 1000 of them the next x is refused,
  // while a dollar sign is still accepted as a beginning.
  EXPECT_EQ(-1, kst::ProcessChar(&port, 'x'));
  EXPECT_EQ(1, kst::ProcessChar(&port, '$'));
}

TEST(NmeaParser, TextConversionsAndBadHandles) {
  double v = 0;
  // Both conversions read degrees and minutes: 5530.0000 is 55 + 30 / 60 = 55.5, and 03730.0000 is
  // 37.5 with three digits for the degrees.
  EXPECT_EQ(1, gpsStrToB("5530.0000", 9, &v));
  EXPECT_DOUBLE_EQ(55.5, v);
  // A length of 1 still gives the value of the whole text, so the length does not limit the digits
  // read; a length of 0 is refused below.
  EXPECT_EQ(1, gpsStrToL("03730.0000", 1, &v));
  EXPECT_DOUBLE_EQ(37.5, v);
  EXPECT_EQ(0, gpsStrToB("5530", 0, &v));
  EXPECT_EQ(0, gpsStrToB(nullptr, 4, &v));
  EXPECT_EQ(0, gpsStrToL("5530", 4, nullptr));

  // The values cover a null handle, the right upper half with nothing open behind it, and wrong
  // upper halves. The first two kinds rely on earlier tests having closed their sources.
  HGPS bad[] = {0, 0x789A0000 + 32, 0x789A0000 + 0x10000, 0x12345678, 0x789A0005};
  for (HGPS h : bad) {
    DOUBLEPOINT p{};
    EXPECT_EQ(0, gpsGetPoint(h, &p, nullptr));
    EXPECT_EQ(0, gpsQuality(h));
    EXPECT_EQ(0, gpsPutRecord(h, "ab", 2));
    EXPECT_EQ(0, gpsReadTheFileNMEAO183(h));
    EXPECT_EQ(0, gpsClose(h));
    EXPECT_EQ(0, gpsPutTheMessageNMEAO183(h, "$GP", 3));
    // For a bad handle the name is an empty text and not a null pointer, so callers can read its
    // first character.
    EXPECT_NE(nullptr, gpsPortName(h));
    EXPECT_EQ(0, gpsPortName(h)[0]);
  }
}

TEST(NmeaParser, DamagedInputStaysContained) {
  Feed feed;
  std::vector<unsigned char> noise = kst::test::RandomBytes(200000, 7);
  // Random bytes, and valid sentences cut and damaged at random places.
  const std::string good[] = {
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
      "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74",
      "$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*68",
      "$GNGNS,112257.00,3844.24011,N,00908.43828,W,AN,03,10.5,-12.25,,*57",
      "$GPZDA,201530.00,04,07,2002,-05,30*7B",
      "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39",
      "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A*25"};
  size_t at = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string line = good[round % 7];
    // The remainder by size + 1 allows every cut from 0, an empty line, to the full length. Each
    // round uses at most 7 noise bytes, so 4000 rounds need no more than 28000 of the 200000.
    size_t cut = noise[at++ % noise.size()] % (line.size() + 1);
    line = line.substr(0, cut);
    // The check for an empty line also guards the remainder by line.size() inside the loop, which
    // would otherwise divide by zero.
    for (int k = 0; k < 3 && !line.empty(); ++k) {
      size_t where = noise[at++ % noise.size()] % line.size();
      line[where] = static_cast<char>(noise[at++ % noise.size()]);
    }
    // Called directly and not through Put, because only survival matters here and the answer for a
    // damaged line is not checked. The length is passed along, as the damage can put zero bytes
    // inside the line.
    gpsPutTheMessageNMEAO183(feed.handle(), line.c_str(), static_cast<int>(line.size()));
  }
  kst::TComPort port;
  for (unsigned char b : noise) kst::ProcessChar(&port, b);
  // Fields too long for a number, and a 2,000-byte line.
  std::string huge = "$GPGGA,1," + std::string(600, '9') + ",N," + std::string(600, '9') + ",E,1,99999999999999,0,1e999999,M";
  feed.Put(huge);
  std::string nolineend(2000, 'A');
  nolineend[0] = '$';
  feed.Put(nolineend);
  SUCCEED();
}

// The Debian pynmea2 package reads the same values from a generated log.
TEST(NmeaParser, AgreesWithPynmea2) {
  KST_NEED(kst::test::HavePython3Module("pynmea2"), "python3-nmea2");
  kst::test::ScratchDir dir("gps_pynmea2");
  std::string log = dir.file("log.nmea"), expect = dir.file("log.expect");
  std::string command = std::string("/usr/bin/python3 ") + KST_TEST_SOURCE_DIR + "/gps/nmea_log.py " + log + " " + expect;
  // The script writes both files in one run: the log to replay and the values to expect, one row
  // for each sentence.
  ASSERT_EQ(0, system(command.c_str()));
  HGPS h = gpsOpen_FileNMEAO183(U16(log).c_str());
  ASSERT_NE(0, h);
  std::ifstream in(expect);
  std::string row;
  int lines = 0, positions = 0;
  DOUBLEPOINT last{};
  while (std::getline(in, row)) {
    // Rows and sentences advance in step: each row read calls for exactly one sentence from the
    // file, so a skipped or doubled sentence would shift all later comparisons.
    ASSERT_EQ(1, gpsReadTheFileNMEAO183(h)) << "line " << lines;
    ++lines;
    std::istringstream fields(row);
    std::string kind, lat, lon, alt, sats, time;
    fields >> kind >> lat >> lon >> alt >> sats >> time;
    DOUBLEPOINT p{};
    double height = 0;
    gpsGetSourcePoint(h, &p, &height);
    SCOPED_TRACE(row);
    if (lat != "-") {
      EXPECT_NEAR(std::stod(lat), p.X, 1e-9);
      EXPECT_NEAR(std::stod(lon), p.Y, 1e-9);
      last = p;
      ++positions;
    } else {
      // A sentence without a position must leave the previous one in place. Before the first
      // position both sides are 0, 0.
      EXPECT_EQ(last.X, p.X);
      EXPECT_EQ(last.Y, p.Y);
    }
    if (alt != "-") {
      EXPECT_NEAR(std::stod(alt), height, 1e-9);
    }
    if (sats != "-") {
      // The satellites column means the visible ones in a GSV row and the ones used in the fix in
      // other rows, so the getter is chosen by the kind.
      EXPECT_EQ(std::stoi(sats), kind == "GSV" ? gpsVisibleSatelliteCount(h) : gpsSatelliteCount(h));
    }
    if (time != "-") {
      GPSTIME t{};
      gpsCurrentTime(h, &t);
      EXPECT_NEAR(std::stod(time), t.Time, 1e-6);
    }
  }
  // Guards against an empty or nearly empty expectation file, with which the loop would pass
  // without comparing anything.
  EXPECT_GT(positions, 100);
  EXPECT_EQ(-1, gpsReadTheFileNMEAO183(h));
  EXPECT_EQ(0, gpsIsActiveFileNMEAO183(h));
  EXPECT_EQ(1, gpsCloseTest(h));
}

TEST(NmeaFile, ReplayStepsSeekAndProtocol) {
  kst::test::ScratchDir dir("gps_file");
  std::string name = dir.file("three.nmea");
  kst::test::WriteText(name,
                       "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\n"
                       "$GPGLL,4916.45,N,12311.12,W,225444,A*31\n"
                       "$GPZDA,201530.00,04,07,2002,-05,30*");
  HGPS h = gpsOpen_Test(U16(name).c_str());
  ASSERT_NE(0, h);
  EXPECT_EQ(std::u16string(u"FILE"), std::u16string(gpsPortName(h)));
  std::string protocol = dir.file("protocol.log");
  EXPECT_EQ(0, gpsCreateFileProtocol(h, protocol.c_str(), 0));
  // The protocol has to be opened before the first read, since it is compared with the whole input
  // below. The call with a last argument of 0 opened nothing and answered 0.
  ASSERT_EQ(1, gpsCreateFileProtocol(h, protocol.c_str(), 1));
  EXPECT_EQ(1, gpsIsActiveFileNMEAO183(h));
  EXPECT_EQ(1, gpsReadTheFileNMEAO183(h));
  EXPECT_EQ(1, gpsReadTheFileNMEAO183(h));
  EXPECT_NEAR(49.274166666666666, [&] { DOUBLEPOINT p{}; gpsGetSourcePoint(h, &p, nullptr); return p.X; }(), 1e-12);
  EXPECT_EQ(1, gpsReadTheFileNMEAO183(h));
  GPSTIME t{};
  gpsCurrentTime(h, &t);
  EXPECT_EQ(30, t.ZoneMinutes);  // the last line has no end: nothing cut
  // The end of the file answers -1 once and makes the source inactive; later reads answer 0.
  EXPECT_EQ(-1, gpsReadTheFileNMEAO183(h));
  EXPECT_EQ(0, gpsIsActiveFileNMEAO183(h));
  EXPECT_EQ(0, gpsReadTheFileNMEAO183(h));
  EXPECT_EQ(0, gpsFileNMEAO183Seek(h, 0, 0));  // no file: 0 as well
  EXPECT_EQ(1, gpsCloseFileProtocol(h));
  EXPECT_EQ(0, gpsCloseFileProtocol(h));
  // Compared after the protocol is closed. The copy must match byte for byte, including the
  // missing line end of the last sentence.
  EXPECT_EQ(kst::test::ReadText(name), kst::test::ReadText(protocol));
  EXPECT_EQ(1, gpsCloseTest(h));
  EXPECT_EQ(0, gpsOpen_FileNMEAO183(U16(dir.file("missing.nmea")).c_str()));

  // Seeking back replays again.
  h = gpsOpen_FileNMEAO183(U16(name).c_str());
  ASSERT_NE(0, h);
  EXPECT_EQ(1, gpsReadTheFileNMEAO183(h));
  EXPECT_EQ(0, gpsFileNMEAO183Seek(h, 0, 0));
  EXPECT_EQ(1, gpsReadTheFileNMEAO183(h));
  char record[100];
  ASSERT_EQ(1, gpsGetRecord(h, record, sizeof record));
  // Without the seek the second read would have delivered the $GPGLL line, so finding $GPGGA again
  // proves the return to the start.
  EXPECT_EQ(0, std::strncmp(record, "$GPGGA", 6));
  EXPECT_EQ(1, gpsCloseTest(h));
}

TEST(NmeaSources, HandleTable) {
  std::vector<HGPS> open;
  for (int i = 0; i < 32; ++i) {
    // Both ways of opening draw on the same table of 32 places. Even indices carry the name feed,
    // which is read back from open[0] below.
    HGPS h = i % 2 ? gpsOpen_MessageNMEAO183() : gpsOpenMessagePortUn(u"feed");
    ASSERT_NE(0, h) << i;
    EXPECT_EQ(0x789A0000, static_cast<uint64_t>(h) & 0xFFFF0000u);
    open.push_back(h);
  }
  // The first handle is the base plus 1 only if no source is open when the test begins, so every
  // other test in this program must close what it opens.
  EXPECT_EQ(0x789A0000 + 1, open[0]);
  EXPECT_EQ(0, gpsOpen_MessageNMEAO183());
  EXPECT_EQ(1, gpsClose_MessageNMEAO183(open[5]));
  EXPECT_EQ(0, gpsQuality(open[5]));
  HGPS again = gpsOpen_TestMessage();
  // The new source gets the same handle value as the closed one, so an old copy of a handle may
  // come to address a different source.
  EXPECT_EQ(open[5], again);  // the freed slot is taken again
  EXPECT_EQ(1, gpsIsActiveMessageNMEAO183(again));
  // Both handles are open message sources, but only the one from gpsOpen_TestMessage reports as
  // active.
  EXPECT_EQ(0, gpsIsActiveMessageNMEAO183(open[1]));
  open[5] = again;
  char16_t name[3];
  // The size counts bytes: 6 bytes hold two characters and the closing zero, so feed is cut to fe.
  ASSERT_EQ(1, gpsPortNameUn(open[0], name, sizeof name));
  EXPECT_EQ(std::u16string(u"fe"), std::u16string(name));
  EXPECT_EQ(0, gpsPortNameUn(open[0], name, 0));
  for (HGPS h : open) EXPECT_EQ(1, gpsClose(h));
}

}  // namespace
