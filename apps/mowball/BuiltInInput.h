#pragma once
// The scripted input of a plain headless run: aim, launch, then launch again from the ball the camera
// hands the aim to. Times are seconds since start (the boot scene takes the first second).

namespace mowball {

inline constexpr const char* kBuiltInInput =
    "# the pointer rests at the centre of the screen before the level starts\n"
    "0.5 move 540 700\n"
    "# first launch: a small turn to the right, then release\n"
    "1.6 press 540 700\n"
    "1.65 move 560 700\n"
    "1.7 move 570 700\n"
    "1.75 release 570 700\n"
    "# second launch, from the ball the camera handed the aim to: a nearly straight shot\n"
    "7.0 press 540 700\n"
    "7.05 move 542 700\n"
    "7.1 release 542 700\n";

}  // namespace mowball
