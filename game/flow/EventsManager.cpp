#include "game/flow/EventsManager.h"

#include <sstream>

#include "game/flow/EventTrace.h"

namespace game {

using engine::GameObject;

engine::Ref<EventsManager> EventsManager::Instance;

GameEvent<GameObject*> EventsManager::OnClonerBallHit;
GameEvent<GameObject*> EventsManager::OnNewBallCreated;
GameEvent<> EventsManager::OnFirstShot;
GameEvent<float> EventsManager::OnCameraSpeedChange;
GameEvent<> EventsManager::OnGameOver;
GameEvent<> EventsManager::OnCheckAfterShoot;
GameEvent<GameObject*> EventsManager::OnFinalCam;
GameEvent<> EventsManager::OnNextLevel;
GameEvent<> EventsManager::OnIncomeUpgrade;
GameEvent<> EventsManager::OnBallClonerUpgrade;
GameEvent<> EventsManager::OnFenceBreak;
GameEvent<> EventsManager::OnFinalFenceBreak;
GameEvent<> EventsManager::OnChangeFollowingMethod;
GameEvent<> EventsManager::OnRestartLevel;
GameEvent<> EventsManager::OnWinLevel;
GameEvent<> EventsManager::OnFinalRamp;
GameEvent<> EventsManager::OnUpdateGoal;
GameEvent<int> EventsManager::OnChangeOrientation;
GameEvent<GameObject*> EventsManager::OnPassClosestBall;


void EventsManager::OnCreate() { Instance = this; }

// The argument is formatted only while tracing, so an untraced raise allocates nothing.
EventTrace* EventsManager::Tracer() const { return GetEngine().GetSystem<EventTrace>(); }

void EventsManager::Trace(const char* event) {
  if (auto* t = Tracer()) t->Write(GetEngine().GetTime().FrameCount(), event, {});
}
void EventsManager::Trace(const char* event, const GameObject* argument) {
  if (auto* t = Tracer()) t->Write(GetEngine().GetTime().FrameCount(), event, argument ? argument->Name() : "none");
}
void EventsManager::Trace(const char* event, float argument) {
  if (auto* t = Tracer()) {
    std::ostringstream s;
    s << argument;
    t->Write(GetEngine().GetTime().FrameCount(), event, s.str());
  }
}
void EventsManager::Trace(const char* event, int argument) {
  if (auto* t = Tracer()) t->Write(GetEngine().GetTime().FrameCount(), event, std::to_string(argument));
}

void EventsManager::ClonerBallHit(GameObject* ball) {
  Trace("OnClonerBallHit", ball);
  OnClonerBallHit.Invoke(ball);
}
void EventsManager::NewBallCreated(GameObject* ball) {
  Trace("OnNewBallCreated", ball);
  OnNewBallCreated.Invoke(ball);
}
void EventsManager::FirstShot() {
  Trace("OnFirstShot");
  OnFirstShot.Invoke();
}
void EventsManager::CameraSpeedChange(float speed) {
  Trace("OnCameraSpeedChange", speed);
  OnCameraSpeedChange.Invoke(speed);
}
void EventsManager::GameOver() {
  Trace("OnGameOver");
  OnGameOver.Invoke();
}
void EventsManager::CheckAfterShoot() {
  Trace("OnCheckAfterShoot");
  OnCheckAfterShoot.Invoke();
}
void EventsManager::FinalCam(GameObject* target) {
  Trace("OnFinalCam", target);
  OnFinalCam.Invoke(target);
}
void EventsManager::NextLevel() {
  Trace("OnNextLevel");
  OnNextLevel.Invoke();
}
void EventsManager::IncomeUpgrade() {
  Trace("OnIncomeUpgrade");
  OnIncomeUpgrade.Invoke();
}
void EventsManager::BallClonerUpgrade() {
  Trace("OnBallClonerUpgrade");
  OnBallClonerUpgrade.Invoke();
}
void EventsManager::FenceBreak() {
  Trace("OnFenceBreak");
  OnFenceBreak.Invoke();
}
void EventsManager::FinalFenceBreak() {
  Trace("OnFinalFenceBreak");
  OnFinalFenceBreak.Invoke();
}
void EventsManager::ChangeFollowingMethod() {
  Trace("OnChangeFollowingMethod");
  OnChangeFollowingMethod.Invoke();
}
void EventsManager::RestarLevel() {
  Trace("OnRestartLevel");
  OnRestartLevel.Invoke();
}
void EventsManager::WinLevel() {
  Trace("OnWinLevel");
  OnWinLevel.Invoke();
}
void EventsManager::FinalRamp() {
  Trace("OnFinalRamp");
  OnFinalRamp.Invoke();
}
void EventsManager::UpdateGoal() {
  Trace("OnUpdateGoal");
  OnUpdateGoal.Invoke();
}
void EventsManager::ChangeOrientation(int orientation) {
  Trace("OnChangeOrientation", orientation);
  OnChangeOrientation.Invoke(orientation);
}
void EventsManager::PassClosestBall(GameObject* closetBall) {
  Trace("OnPassClosestBall", closetBall);
  OnPassClosestBall.Invoke(closetBall);
}

void EventsManager::ClearAllEvents() {
  OnClonerBallHit.Clear();
  OnNewBallCreated.Clear();
  OnFirstShot.Clear();
  OnCameraSpeedChange.Clear();
  OnGameOver.Clear();
  OnCheckAfterShoot.Clear();
  OnFinalCam.Clear();
  OnNextLevel.Clear();
  OnIncomeUpgrade.Clear();
  OnBallClonerUpgrade.Clear();
  OnFenceBreak.Clear();
  OnFinalFenceBreak.Clear();
  OnChangeFollowingMethod.Clear();
  OnRestartLevel.Clear();
  OnWinLevel.Clear();
  OnFinalRamp.Clear();
  OnUpdateGoal.Clear();
  OnChangeOrientation.Clear();
  OnPassClosestBall.Clear();
}

void EventsManager::Register(engine::ComponentRegistry& registry) { registry.Add<EventsManager>("EventsManager"); }

}  // namespace game
