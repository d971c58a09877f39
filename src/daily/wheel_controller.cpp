/*
 * Runs a spin from the button press to the pay-out. TurnWheel asks the draw source for a piece,
 * OnDraw turns it into a final angle, Turning moves the wheel there in fixed steps, and
 * AwardByAngle and Popup offer the prize that ClaimReward pays. The flags awaitingDraw_, isStarted
 * and claimable_ each block a new spin during their stage. Points take a longer path: they are
 * stored in the outbox, sent by FlushOutbox, and sent again from Update after a failure until the
 * server grants or refuses them.
 */
#include "daily/wheel_controller.h"

#include <cmath>

#include "daily/daily_services.h"
#include "daily/wheel_outbox.h"
#include "daily/wheel_piece.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/sprite.h"
#include "platform/store/key_value_store.h"
#include "progress/game_data.h"
#include "rules/level_tables_file.h"
#include "wheel_rules/draw.h"

namespace ps::FortuneWheel {

namespace {

// In seconds. Failed rounds in a row wait 2, 4, 8, 16, 32, 64 and then 64 again.
constexpr float kMaxRetryDelay = 64;

int UniformBelow(int n) {
    return eng::Random::Range(0, n);
}

}  // namespace

void GameController::Awake() {
    // The server reads the same file by the wheel's rules and does not start on one they refuse: the wheel
    // refuses it too, with the same message, and keeps the pieces set on the object.
    if (!tablesFile.empty()) {
        try {
            // Called for its check alone, as the result is dropped. It must come before the load:
            // its TableError skips LoadTablesFile, so a refused file never overwrites the pieces.
            wheel::ReadTable((eng::Paths::content() / tablesFile).lexically_normal().string());
            LoadTablesFile(*this, tablesFile);
        } catch (const wheel::TableError& e) {
            eng::Debug::LogError(std::string(typeInfo().name) + ": " + e.what());
        }
    }
    if (turnCostText) turnCostText->text = std::to_string(turnCost);
    // Comes after the load, because the pieces are built from PiecesOfWheel as it stands now.
    BuildWheel();
}

void GameController::Start() {
    // The balance saved at the last grant, shown until a new grant brings a fresh one.
    if (pointsText) pointsText->text = std::to_string(eng::PlayerPrefs::GetInt(WheelOutbox::kBalanceKey, 0));
    FlushOutbox();  // grants a previous run could not get through
}

void GameController::BuildWheel() {
    if (!piecePrefab || !wheelParent) return;
    for (std::size_t n = 0; n < PiecesOfWheel.size(); ++n) {
        eng::GameObject* piece = world().Instantiate(*piecePrefab, &wheelParent->transform());
        if (piece == nullptr) continue;
        piece->name = "Piece " + std::to_string(n + 1);
        piece->transform().SetLocalPosition({0, 0, 0});
        // Piece n sits 45 degrees further round and matches the default resting angles: piece 1 at
        // 45 with the wheel at -135, and piece 0 at 0 with the wheel at -90, both end up at -90.
        piece->transform().SetLocalEulerAngles({0, 0, 45.f * float(n)});
        if (auto* object = piece->GetComponent<PieceObject>()) {
            // Must be set before SetValues, which reads the table through it and fills in nothing
            // without it.
            object->wheel = this;
            object->SetValues(int(n));
        }
    }
}

void GameController::SpinControl(bool on) {
    if (turnButton) turnButton->interactable = on;
}

float GameController::wheelAngle() const {
    return wheelParent ? wheelParent->transform().localEulerAngles().z : 0;
}

void GameController::SetWheelAngle(float degrees) {
    if (wheelParent) wheelParent->transform().SetLocalEulerAngles({0, 0, degrees});
}

void GameController::ShowInHeader(int piece) {
    // PieceUnderPointer gives -1 for a wheel without angles; the header then stays as it was.
    if (piece < 0 || piece >= int(PiecesOfWheel.size())) return;
    const PieceFeatures& p = PiecesOfWheel[std::size_t(piece)];
    if (rewardImageHeader) {
        rewardImageHeader->sprite = eng::Sprite::Named(p.rewardIcon);
        rewardImageHeader->gameObject()->SetActive(true);
    }
    if (rewardTextHeader) {
        rewardTextHeader->text = PrizeName(p.rewardCategory, p.rewardAmount);
        rewardTextHeader->gameObject()->SetActive(true);
    }
}

void GameController::TurnWheel() {
    // One spin at a time, and none while a prize waits for its claim.
    if (isStarted || awaitingDraw_ || claimable_ || PiecesOfWheel.empty()) return;
    SpinControl(false);
    // Picks the easing for the whole spin, 0 to 2, as EaseSpin reads it.
    randomChange = eng::Random::Range(0, 3);
    currentLerpRotationTime = 0;
    ShowInHeader(PieceUnderPointer(wheelAngle(), sectorsAngles));
    const int turns = eng::Random::Range(5, 8);
    // Set before the call, because a source may answer at once: OnDraw clears the flag, and
    // setting it afterwards would block every later spin.
    awaitingDraw_ = true;
    eng::Ref<GameController> self = this;
    // The answer may come in a later frame, hence the test of self. A refused, failed or
    // out-of-range draw still spins, with a local piece and an empty spin id, which ClaimReward
    // never pays points for.
    DailyServices::Of(world()).wheel->Draw([self, turns](WheelDraw draw) {
        if (!self) return;
        if (draw.status == WheelDraw::Status::Drawn && draw.piece >= 0 &&
            draw.piece < int(self->PiecesOfWheel.size()))
            self->OnDraw(draw.piece, draw.spinId, turns);
        else
            self->OnDraw(self->LocalDraw(), "", turns);
    });
}

int GameController::LocalDraw() {
    // Without the server's draw, a points piece is never the target: points are the server's to give.
    const wheel::Spin spin =
        wheel::Draw(RulesTable(PiecesOfWheel, controlResultReward), UniformBelow, selectedRewardIndex, false);
    // The pick is kept because the next local draw takes it as input.
    selectedRewardIndex = spin.pick;
    return spin.piece;
}

// Makes a controlled pick whatever controlResultReward says, from a number in 0..99, and stores it
// where LocalDraw finds it as the previous pick.
int GameController::GetRewardIndex() {
    selectedRewardIndex = wheel::ControlledPick(RulesTable(PiecesOfWheel, true).pieces, UniformBelow(100),
                                                selectedRewardIndex, false);
    return selectedRewardIndex;
}

void GameController::OnDraw(int piece, std::string spinId, int turns) {
    awaitingDraw_ = false;
    // Checked against the angles, not the pieces, since the angle is what is looked up next. With
    // no usable piece the button comes back on and no spin starts.
    if (piece < 0 || piece >= int(sectorsAngles.size())) {
        eng::Debug::Log("There is no piece to draw on this wheel");
        SpinControl(true);
        return;
    }
    spinId_ = std::move(spinId);
    // Whole turns are subtracted so the wheel still rests on the piece's angle: piece 2 with 6
    // turns gives -180 - 2160 = -2340.
    finalAngle = sectorsAngles[std::size_t(piece)] - 360.f * float(turns);
    // Must be set before the coroutine starts, as Turning loops only while it holds.
    isStarted = true;
    StartCoroutine(Turning());
}

eng::Routine GameController::Turning() {
    while (isStarted) {
        const float t = currentLerpRotationTime / maxLerpRotationTime;
        const float angle = startAngle + (finalAngle - startAngle) * EaseSpin(t, randomChange);
        SetWheelAngle(angle);
        // The header names the piece under the pointer now, so it is the prize when the wheel stops.
        ShowInHeader(PieceUnderPointer(angle, sectorsAngles));
        currentLerpRotationTime += eng::Time::fixedDeltaTime();
        // The spin ends when its time is used up or when the eased angle has already landed;
        // either way the wheel is then set to the exact final angle, free of rounding.
        if (currentLerpRotationTime > maxLerpRotationTime || angle == finalAngle) {
            currentLerpRotationTime = maxLerpRotationTime;
            isStarted = false;
            SetWheelAngle(finalAngle);
            ShowInHeader(PieceUnderPointer(finalAngle, sectorsAngles));
            // Drops the whole turns but keeps the sign, so -2340 becomes -180. The next spin
            // starts from the same place and the angle does not grow from spin to spin.
            startAngle = std::fmod(finalAngle, 360.f);
            AwardByAngle();
            co_return;
        }
        co_await eng::WaitForFixedUpdate{};
    }
}

// Takes the prize from the angle the wheel rests at, not from the drawn index, so the pay-out
// agrees with what the pointer shows.
void GameController::AwardByAngle() {
    eng::Debug::Log(std::to_string(startAngle));
    const int piece = PieceUnderPointer(startAngle, sectorsAngles);
    if (piece < 0) {
        eng::Debug::Log("There is no reward for this angle, please check angles");
        return;
    }
    rewardIndex = piece;
    StartCoroutine(Popup());
}

eng::Routine GameController::Popup() {
    eng::Debug::Log(std::to_string(rewardIndex));
    co_await eng::WaitForSeconds{0.1f};
    const PieceFeatures& piece = PiecesOfWheel[std::size_t(rewardIndex)];
    if (rewardImagePopup) rewardImagePopup->sprite = eng::Sprite::Named(piece.rewardIcon);
    if (rewardTextPopup) rewardTextPopup->text = PrizeName(piece.rewardCategory, piece.rewardAmount);
    // A piece without a prize opens no popup and needs no claim, so the wheel can be turned again
    // at once.
    if (piece.rewardAmount <= 0) {
        rewardMultiplier = 1;
        SpinControl(true);
        co_return;
    }
    // Gives this popup its own number. An ad started for popup 3 that ends while popup 4 is open
    // brings back 3, and so does not claim the newer prize.
    ++claimSerial_;
    claimable_ = true;
    if (popupPanel) popupPanel->SetActive(true);
}

void GameController::ClaimReward() {
    // A popup pays once, whether tapped twice or claimed through an ad as well.
    if (!claimable_) return;
    // Cleared before anything is paid, so a second call returns at the check above.
    claimable_ = false;
    const PieceFeatures& piece = PiecesOfWheel[std::size_t(rewardIndex)];
    if (confetiEffect) {
        if (!piece.confetiIcon.empty()) confetiEffect->sprite = eng::Sprite::Named(piece.confetiIcon);
        confetiEffect->Play();
    }
    if (popupPanel) popupPanel->SetActive(false);
    const int amount = piece.rewardAmount * rewardMultiplier;
    switch (piece.rewardCategory) {
        case RewardEnum::Money:
            if (spinId_.empty()) {
                eng::Debug::LogWarning("A points piece with no server draw: nothing is granted");
            } else if (WheelOutbox::Add(spinId_, amount)) {
                FlushOutbox();
            }
            break;
        // Coins and hearts go straight into the saved progress, with no server call and no spin
        // id, so a local draw can pay them too.
        case RewardEnum::Gold:
        case RewardEnum::Life:
            if (GameData* game = GameData::gameInstance(world())) {
                (piece.rewardCategory == RewardEnum::Gold ? game->mainGameDB.coinCount
                                                          : game->mainGameDB.heartCount) += amount;
                game->SaveData();
                game->AssignStartUpValues();
            }
            break;
        case RewardEnum::Energy:
        case RewardEnum::Gem1:
        case RewardEnum::Gem2:
        case RewardEnum::Gem3:
        case RewardEnum::Gem4:
            break;
        default:
            eng::Debug::Log("There is no reward for this angle, please check angles");
            break;
    }
    rewardMultiplier = 1;
    SpinControl(true);
}

void GameController::CallRewardedAd() {
    // One ad at a time, and only while a prize waits.
    if (!claimable_ || adShowing_) return;
    adShowing_ = true;
    const int serial = claimSerial_;
    eng::Ref<GameController> self = this;
    DailyServices::Of(world()).ads->Show([self, serial](AdOutcome outcome) {
        if (!self) return;
        self->adShowing_ = false;
        // Paid on the ad's reward event only, and only for the popup it was shown for.
        if (outcome == AdOutcome::Rewarded && self->claimSerial_ == serial) self->DoubleReward();
    });
}

void GameController::DoubleReward() {
    rewardMultiplier = 1;
    eng::Debug::Log("Rewards multiplier setted as " + std::to_string(rewardMultiplier));
    ClaimReward();
}

void GameController::ClosePanel() {
    rewardMultiplier = 1;
    SpinControl(true);
    if (WheelPanel) world().Destroy(WheelPanel.get());
}

void GameController::ClaimTurnCost() {
    eng::Debug::Log("some");
    eng::Debug::Log("should show reward");
    eng::Debug::LogWarning(
        "Here you should call your show rewarded ad function and when rewarded ad completed call "
        "DoubleReward() function as result.");
}

void GameController::FlushOutbox() {
    // Reset before the loop, because a claim may fail at once and set the next retry; resetting
    // afterwards would lose it.
    retryIn_ = -1;
    eng::Ref<GameController> self = this;
    // Pending returns its own list, so a claim answered at once can remove its entry from the
    // store without disturbing this loop.
    for (const WheelOutbox::Entry& entry : WheelOutbox::Pending()) {
        // An id still waiting for its answer is skipped, so overlapping flushes do not send the
        // same claim twice at a time.
        if (!inFlight_.insert(entry.spinId).second) continue;
        const std::string id = entry.spinId;
        DailyServices::Of(world()).wheel->Claim(id, [self, id](WheelClaim claim) {
            if (!self) return;
            // Released whatever the answer, or a failed claim would be skipped by every later
            // flush.
            self->inFlight_.erase(id);
            switch (claim.status) {
                case WheelClaim::Status::Granted:
                    WheelOutbox::Remove(id);
                    eng::PlayerPrefs::SetInt(WheelOutbox::kBalanceKey, claim.balance);
                    if (self->pointsText) self->pointsText->text = std::to_string(claim.balance);
                    // A grant shows the server can be reached, so the next failure starts from the
                    // short pause again.
                    self->retryDelay_ = 2;
                    break;
                case WheelClaim::Status::Refused:
                    eng::Debug::LogWarning("The server refused the wheel's points for spin " + id);
                    WheelOutbox::Remove(id);
                    break;
                case WheelClaim::Status::Failed:
                    // Kept in the outbox; sent again after a growing pause.
                    if (self->retryIn_ < 0) {
                        // Only the first failure of a round sets the timer. If three claims fail
                        // together from a delay of 2, the first sets a wait of 2 and a next delay
                        // of 4, and the other two change nothing.
                        self->retryIn_ = self->retryDelay_;
                        self->retryDelay_ = std::min(self->retryDelay_ * 2, kMaxRetryDelay);
                    }
                    break;
            }
        });
    }
}

void GameController::Update() {
    if (retryIn_ < 0) return;
    // Unscaled time keeps the retry running at its normal pace when the game's time is slowed or
    // stopped.
    retryIn_ -= eng::Time::unscaledDeltaTime();
    if (retryIn_ <= 0) FlushOutbox();
}

}  // namespace ps::FortuneWheel
