#pragma once
// The scripted input of a plain headless run on a fresh store: two launches that take the first
// course from the start to the final fence, the next-level press on the win panel, then, in the
// course that follows, a press on the shop's income button and one on the empty screen that closes
// the shop and launches again. Times are seconds since start (the boot scene takes the first second);
// positions are pixels from the bottom-left of the 1080 x 1920 screen.

namespace mowball {

inline constexpr const char* kBuiltInInput =
    "# the pointer rests at the centre of the screen from the start, before the course starts\n"
    "0 move 540 700\n"
    "# first launch: a small turn to the right, then release\n"
    "1.6 press 540 700\n"
    "1.65 move 560 700\n"
    "1.7 move 570 700\n"
    "1.75 release 570 700\n"
    "# second launch, from the ball the camera handed the aim to: a nearly straight shot\n"
    "7.0 press 540 700\n"
    "7.05 move 548 700\n"
    "7.1 release 548 700\n"
    "# the win panel's next-level button\n"
    "16.5 press 540 790\n"
    "16.6 release 540 790\n"
    "# the next course opens the shop: a press on the income row's button, then one on the empty screen\n"
    "18.5 press 750 1130\n"
    "18.6 release 750 1130\n"
    "19.5 press 540 400\n"
    "19.6 release 540 400\n";

}  // namespace mowball
