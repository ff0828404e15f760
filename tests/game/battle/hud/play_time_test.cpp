// The play time and the best time: the glyph in each of the eight cells, at
// the battle's and the ending's places, and the ending's record.
#include <gtest/gtest.h>

#include <vector>

#include "battle/hud/play_time.h"
#include "game/hud_fixture.h"

namespace {

using hud_test::GlyphColour;
using hud_test::LabelColour;

// Draws the play time and the best time from chosen clock values and compares the glyph colour in
// each of the eight cells. The same table serves both times: the play time is the difference
// between g_playNowTime and g_playStartTime, the best time is taken as it is. In the ending
// DrawPlayTime can also write g_bestTime and show the record sign, while in the battle it leaves
// the best alone.
constexpr int kSep = 10;

struct TimeCase {
  const char* name;
  uint32_t ms;
  int glyphs[8];
};
// 83456 ms is 1 minute, 23 seconds and 456 ms, cut to 45 hundredths. At 100 minutes the tens digit
// stops at 9 while the ones digit is still that of 100, hence 90. 3599999 ms stays 59:59:99
// because nothing is rounded up.
const TimeCase kTimes[] = {
    {"01:23:45", 83456, {0, 1, kSep, 2, 3, kSep, 4, 5}},
    {"100 minutes shows 90:00:00", 6000000, {9, 0, kSep, 0, 0, kSep, 0, 0}},
    {"the default 60:00:00", 3600000, {6, 0, kSep, 0, 0, kSep, 0, 0}},
    {"59:59:99", 3599999, {5, 9, kSep, 5, 9, kSep, 9, 9}},
};

class PlayTimeTest : public hud_test::HudFixture {
 protected:
  // The glyph each cell shows, read from the left half of the cell.
  void ExpectTime(int left, int top, const int (&glyphs)[8]) {
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(Shows(left + 16 * i + 8, top + 16, GlyphColour(glyphs[i])));
    }
  }
  static constexpr int kRecordSign = 5;  // label 5 of the hit picture
  static constexpr int kBestLabel = 4;
};

TEST_F(PlayTimeTest, CellsShowMinutesSecondsAndHundredthsAtBothPlaces) {
  struct Place {
    const char* name;
    int scene;
    int playLeft, playTop, bestLeft, bestTop, labelX, labelY;
  };
  const Place places[] = {{"battle", SCENE_BATTLE, 496, 448, 496, 416, 400, 416},
                          {"ending", SCENE_ENDING, 340, 290, 340, 258, 228, 258}};
  for (const Place& place : places) {
    for (const TimeCase& c : kTimes) {
      SCOPED_TRACE(std::string(place.name) + " " + c.name);
      ClearBackBuffer();
      g_sceneIndex = place.scene;
      // A start other than 0 shows that the difference is drawn, not the current time itself.
      g_playStartTime = 1000;
      g_playNowTime = 1000 + c.ms;
      g_bestTime = c.ms;
      DrawPlayTime();
      ExpectTime(place.playLeft, place.playTop, c.glyphs);
      // Set again because DrawPlayTime may have written it in the ending.
      g_bestTime = c.ms;
      DrawBestTime();
      ExpectTime(place.bestLeft, place.bestTop, c.glyphs);
      EXPECT_TRUE(Shows(place.labelX + 40, place.labelY + 16, LabelColour(kBestLabel)));
    }
  }
}

TEST_F(PlayTimeTest, BattleShowsTheTimeStampedOnThePreviousFrame) {
  g_sceneIndex = SCENE_BATTLE;
  g_playStartTime = 500;
  g_playNowTime = 500 + 83456;
  // The draw shows the 83456 ms already stamped and only then takes the new clock time; 90000 ms
  // would read 01:30:00.
  platform::hooks::SetClock(500 + 90000);
  DrawPlayTime();
  ExpectTime(496, 448, kTimes[0].glyphs);
  EXPECT_GE(g_playNowTime, 500u + 90000u);
  EXPECT_EQ(g_bestTime, 3600000u);  // the battle never sets a record
}

TEST_F(PlayTimeTest, EndingRecordsATimeNotLongerThanTheBest) {
  struct Case {
    const char* name;
    uint32_t best, played;
    bool record;
  };
  const Case cases[] = {{"shorter", 100000, 83456, true},
                        {"equal replaces and shows the sign", 83456, 83456, true},
                        {"longer", 83455, 83456, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearBackBuffer();
    g_sceneIndex = SCENE_ENDING;
    g_bestTime = c.best;
    g_playStartTime = 0;
    g_playNowTime = c.played;
    DrawPlayTime();
    // Equal counts as a record, so the comparison is "not longer": 83456 against 83456 shows the
    // sign, against 83455 it does not.
    EXPECT_EQ(g_bestTime, c.record ? c.played : c.best);
    EXPECT_EQ(Shows(255, 306, LabelColour(kRecordSign)), c.record);
    EXPECT_EQ(Shows(155, 306, LabelColour(kRecordSign)), c.record);  // stretched to 202 wide
  }
}

}  // namespace
