// Virtual-camera switching by a course trigger, and billboards that take the main camera's rotation.
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/VirtualCameraRig.h"
#include "game/camera/UILookAt.h"
#include "game/camera/VirtualCams.h"
#include "game_course/CourseScene.h"

using namespace coursetest;

namespace {

class VirtualCamsTest : public CourseTest {
 protected:
  VirtualCamera* from = nullptr;
  VirtualCamera* to = nullptr;
  VirtualCams* cams = nullptr;

  void SetUp() override {
    CourseTest::SetUp();
    from = &engine->CreateObject("Follow Camera").AddComponent<VirtualCamera>();
    from->priority = 10;
    to = &engine->CreateObject("Finish Camera").AddComponent<VirtualCamera>();
    to->priority = 5;
    GameObject& trigger = MakeTrigger("Finish Trigger", Vec3(0, 0, 10), Vec3(12, 3, 2));
    cams = &trigger.AddComponent<VirtualCams>();
    cams->virtualCameras = {to_ref(from), to_ref(to)};
  }
  static Ref<VirtualCamera> to_ref(VirtualCamera* c) { return Ref<VirtualCamera>(c); }
  /// A body tagged `tag` that appears inside the trigger.
  GameObject& Inside(const std::string& tag, float x) {
    return MakeBall(tag + std::to_string(int(x)), Vec3(x, 0, 10), BallOptions{.tag = tag, .identity = false, .layout = false});
  }
};

}  // namespace

TEST_F(VirtualCamsTest, FiveClonesEnteringInOneStepSwitchTheViewOnce) {
  Inside("Untagged", -5);
  Frames(2);
  EXPECT_FALSE(cams->BallHasPassed()) << "other tags are ignored";
  EXPECT_EQ(VirtualCameraRig::FindLive(*engine), from);

  for (float x : {-4.0f, -2.0f, 0.0f, 2.0f, 4.0f}) Inside("Clone", x);
  Frames(1);
  EXPECT_TRUE(cams->BallHasPassed());
  EXPECT_EQ(cams->CurrentCameraIndex(), 1);
  EXPECT_EQ(from->Priority(), 0);
  EXPECT_EQ(to->Priority(), 1);
  EXPECT_EQ(VirtualCameraRig::FindLive(*engine), to);
  EXPECT_FALSE(cams->GetComponent<Collider>()->Enabled()) << "the spent trigger takes no more entries";

  // Priorities set by someone else afterwards stay: a later ball does not switch again.
  from->SetPriority(3);
  to->SetPriority(4);
  Inside("Ball", 5);
  Frames(2);
  EXPECT_EQ(from->Priority(), 3);
  EXPECT_EQ(to->Priority(), 4);
  EXPECT_EQ(cams->CurrentCameraIndex(), 1);
}

namespace {

struct Billboard {
  const char* what;
  Vec3 cameraEuler;
  Vec3 labelPosition;
};

}  // namespace

// A label takes the camera's rotation: rolled with a rolled camera, and parallel to the screen (not
// turned toward the camera) far to the side of the view.
TEST_F(CourseTest, BillboardsTakeTheMainCamerasRotation) {
  GameObject& cameraObject = engine->CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.AddComponent<Camera>();
  GameObject& label = engine->CreateObject("Label");
  label.AddComponent<game::UILookAt>();
  const Billboard cases[] = {
      {"camera rolled 90 degrees about its view axis", Vec3(0, 0, 90), Vec3(0, 0, 10)},
      {"label at the edge of the view", Vec3(20, 30, 0), Vec3(12, -3, 5)},
  };
  for (const Billboard& c : cases) {
    SCOPED_TRACE(c.what);
    cameraObject.GetTransform().SetPositionAndRotation(Vec3(0), EulerZXY(c.cameraEuler));
    label.GetTransform().SetPosition(c.labelPosition);
    Frames(1);
    const Transform& t = label.GetTransform();
    const Transform& cam = cameraObject.GetTransform();
    EXPECT_LT(glm::length(t.Forward() - cam.Forward()), 1e-4f);
    EXPECT_LT(glm::length(t.Up() - cam.Up()), 1e-4f);
    EXPECT_EQ(t.Position(), c.labelPosition);
  }
  EXPECT_GT(glm::length(label.GetTransform().Forward() - Normalized(Vec3(12, -3, 5))), 0.3f) << "not turned toward the camera";
  // Nothing that moved since the last frame is left alone: the label turned by hand, then its parent.
  GameObject& holder = engine->CreateObject("Holder");
  holder.GetTransform().SetPosition(label.GetTransform().Position());  // so that turning it leaves the label in place
  label.GetTransform().SetParent(&holder.GetTransform());
  const auto expectFacing = [&](const char* after) {
    EXPECT_LT(glm::length(label.GetTransform().Forward() - cameraObject.GetTransform().Forward()), 1e-4f) << after;
    EXPECT_LT(glm::length(label.GetTransform().Up() - cameraObject.GetTransform().Up()), 1e-4f) << after;
  };
  Frames(1);
  expectFacing("a frame with nothing moved");
  label.GetTransform().SetRotation(EulerZXY(Vec3(0, 90, 0)));
  Frames(1);
  expectFacing("the label turned by hand");
  holder.GetTransform().SetRotation(EulerZXY(Vec3(40, 0, 10)));
  Frames(1);
  expectFacing("its parent turned");
  // Once a frame passes with nothing moved, the label waits for a change: each still turns it at once.
  Frames(1);
  label.GetTransform().SetRotation(EulerZXY(Vec3(0, -90, 0)));
  Frames(1);
  expectFacing("the waiting label turned by hand");
  Frames(1);
  holder.GetTransform().SetRotation(EulerZXY(Vec3(-30, 0, 20)));
  Frames(1);
  expectFacing("the waiting label's parent turned");
  Frames(1);
  cameraObject.GetTransform().SetRotation(EulerZXY(Vec3(5, 15, 0)));
  Frames(1);
  expectFacing("the camera turned");
  Frames(1);
  GameObject& other = engine->CreateObject("Other Camera");
  other.GetTransform().SetRotation(EulerZXY(Vec3(-20, 70, 0)));
  other.AddComponent<Camera>();
  other.SetTag("MainCamera");
  cameraObject.SetActive(false);
  Frames(1);
  EXPECT_LT(glm::length(label.GetTransform().Forward() - other.GetTransform().Forward()), 1e-4f) << "another main camera";
  engine->DestroyImmediate(other);
  cameraObject.SetActive(true);
  Frames(1);
  expectFacing("the first camera back");
  label.GetTransform().SetParent(nullptr);
  // Without a main camera the label is left as it is.
  engine->DestroyImmediate(cameraObject);
  const Quat before = label.GetTransform().Rotation();
  Frames(1);
  EXPECT_EQ(label.GetTransform().Rotation(), before);
}

// Labels turn after the camera rig has placed the camera for the frame: with the live virtual camera
// turned before each frame, every label faces the camera's new rotation in that same frame, not the
// one of the frame before.
TEST_F(CourseTest, BillboardsTurnAfterTheCameraRigInTheSameFrame) {
  GameObject& cameraObject = engine->CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.AddComponent<Camera>();
  cameraObject.AddComponent<VirtualCameraRig>().blendTime = 0;
  GameObject& live = engine->CreateObject("Follow Camera");
  live.AddComponent<VirtualCamera>().priority = 1;
  GameObject& label = engine->CreateObject("Label");
  label.AddComponent<game::UILookAt>();
  for (const Vec3 euler : {Vec3(30, 0, 0), Vec3(10, 40, 0), Vec3(0, -60, 20)}) {
    live.GetTransform().SetRotation(EulerZXY(euler));
    Frames(1);
    EXPECT_LT(Angle(cameraObject.GetTransform().Rotation(), live.GetTransform().Rotation()), 1e-3f) << "the rig cut to it";
    EXPECT_LT(glm::length(label.GetTransform().Forward() - live.GetTransform().Forward()), 1e-4f);
    EXPECT_LT(glm::length(label.GetTransform().Up() - live.GetTransform().Up()), 1e-4f);
  }
}
