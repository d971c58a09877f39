// MainGameData: the player's whole lasting progress, 26 integers each stored under its own name.
#pragma once

#include <array>
#include <string_view>
#include <tuple>

#include "platform/core/fields.h"
#include "rules/level_tables.h"

namespace ps {

// Flags are integers: writers store 0 or 1, readers test for a value above 0.
// The initialisers are the starting contents a fresh install saves (the GameData object may set others).
struct MainGameData {
    int currentLevel = 1;  // wave number at the frontier of the main levels
    int dailyChallenge_CurrentLevel = 1;
    int coinCount = 200;
    int currentRelicProgress = 0;
    int dailyChallenge_CurrentRelicProgress = 0;
    int currentActiveRelic = 1;
    int dailyChallenge_CurrentActiveRelic = kDailyChallengeStartingRelicNum;
    int currentRelicUpgrading = 0;
    int heartCount = 5;
    int isRewardCollected = 0;
    int isDailyChallengeCompleted = 0;
    int hammerCount = 1;
    int xRayCount = 1;
    int bombCount = 1;
    int rainbowCount = 1;
    int timeBoosterCount = 0;
    int totalCoinCollected = 0;
    int brokenBricksCount = 0;
    int brokenBreakableRocksCount = 0;
    int rainbowMarbleUsedCount = 0;
    int xRayUsedCount = 0;
    int bombUsedCount = 0;
    int hammerUsedCount = 0;
    int commonRelicsCollectedCount = 0;
    int rareRelicsCollectedCount = 0;
    int superRareRelicCollectedCount = 0;

    // Declaration order; each name is also the field's stored key.
    static constexpr auto fields = std::tuple{
        eng::Field{"currentLevel", &MainGameData::currentLevel},
        eng::Field{"dailyChallenge_CurrentLevel", &MainGameData::dailyChallenge_CurrentLevel},
        eng::Field{"coinCount", &MainGameData::coinCount},
        eng::Field{"currentRelicProgress", &MainGameData::currentRelicProgress},
        eng::Field{"dailyChallenge_CurrentRelicProgress", &MainGameData::dailyChallenge_CurrentRelicProgress},
        eng::Field{"currentActiveRelic", &MainGameData::currentActiveRelic},
        eng::Field{"dailyChallenge_CurrentActiveRelic", &MainGameData::dailyChallenge_CurrentActiveRelic},
        eng::Field{"currentRelicUpgrading", &MainGameData::currentRelicUpgrading},
        eng::Field{"heartCount", &MainGameData::heartCount},
        eng::Field{"isRewardCollected", &MainGameData::isRewardCollected},
        eng::Field{"isDailyChallengeCompleted", &MainGameData::isDailyChallengeCompleted},
        eng::Field{"hammerCount", &MainGameData::hammerCount},
        eng::Field{"xRayCount", &MainGameData::xRayCount},
        eng::Field{"bombCount", &MainGameData::bombCount},
        eng::Field{"rainbowCount", &MainGameData::rainbowCount},
        eng::Field{"timeBoosterCount", &MainGameData::timeBoosterCount},
        eng::Field{"totalCoinCollected", &MainGameData::totalCoinCollected},
        eng::Field{"brokenBricksCount", &MainGameData::brokenBricksCount},
        eng::Field{"brokenBreakableRocksCount", &MainGameData::brokenBreakableRocksCount},
        eng::Field{"rainbowMarbleUsedCount", &MainGameData::rainbowMarbleUsedCount},
        eng::Field{"xRayUsedCount", &MainGameData::xRayUsedCount},
        eng::Field{"bombUsedCount", &MainGameData::bombUsedCount},
        eng::Field{"hammerUsedCount", &MainGameData::hammerUsedCount},
        eng::Field{"commonRelicsCollectedCount", &MainGameData::commonRelicsCollectedCount},
        eng::Field{"rareRelicsCollectedCount", &MainGameData::rareRelicsCollectedCount},
        eng::Field{"superRareRelicCollectedCount", &MainGameData::superRareRelicCollectedCount}};

    // The order in which SaveData writes and LoadData reads: the declaration order, except that
    // totalCoinCollected and isDailyChallengeCompleted come last.
    static constexpr std::array<int MainGameData::*, std::tuple_size_v<decltype(fields)>> storeOrder = [] {
        std::array<int MainGameData::*, std::tuple_size_v<decltype(fields)>> order{};
        constexpr int MainGameData::*kLast[] = {&MainGameData::totalCoinCollected,
                                                &MainGameData::isDailyChallengeCompleted};
        std::size_t n = 0;
        std::apply(
            [&](const auto&... f) {
                ((f.member != kLast[0] && f.member != kLast[1] ? (void)(order[n++] = f.member) : (void)0),
                 ...);
            },
            fields);
        for (int MainGameData::*last : kLast)
            order[n++] = last;
        return order;
    }();

    // The stored key of a field (its name in the field table).
    static std::string_view KeyOf(int MainGameData::*member);
};

}  // namespace ps
