#!/usr/bin/env python3
# Writes the scripted inputs of the shipped drops scenario (GameScenario.Shipped.Drops) beside
# itself: levels 3, 4 and 6 won by one player from the title on a 512x384 screen. Points below are
# landscape points of the 1024x768 layout; the game scales its layout with the screen, so each is
# halved, and a landscape pixel (x, y) of the 512x384 screen is touched on the upright surface at
# (383 - y, x).
#
# To re-tune after the avatars or enemies change: edit a level's route in PLANS (the stick's legs,
# see play_route), run this script, and play the level with
#   build/bin/vemta-player --data build/data/game --headless --fixed-clock --gles 1 --screen 512x384
#       --frames N --input drops-levelL.txt
# (preferences unlocking the levels before it, as the scenario writes them) until its log reaches
# "Level complete" within the scenario's frame budget. The files are committed.
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
# The menu's cards: levels 1, 2, 3, 4, 6, 5.
CARD_OF_LEVEL = {1: 0, 2: 1, 3: 2, 4: 3, 5: 5, 6: 4}
SCALE = 0.5
HEIGHT = 384
# The bottom seat's colour buttons: Red (the ray fan) at landscape (369, 602), then Blue (heat gun),
# Green (pellet gun) and Gold (hook), 96 apart.
COLOUR_STEP = 96
RED, BLUE, GREEN, GOLD = range(4)
STICK_CENTRE = (114.0, 667.5)
ATTACK = (910, 668)


def fmt(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def touch(lines, frame, finger, phase, x, y):
    lines.append("%d touch %d %s %s %s" % (frame, finger, phase, fmt(HEIGHT - 1 - y * SCALE), fmt(x * SCALE)))


def tap(lines, frame, x, y):
    touch(lines, frame, 1, "began", x, y)
    touch(lines, frame + 1, 1, "ended", x, y)


def to_level(lines, level, colour):
    """Title, main menu, a swipe per card to the level's, a tap on it, one player, the colour on the
    bottom seat, start. Returns the frame play begins."""
    lines.append("# Title: a tap; the main menu follows.")
    tap(lines, 130, 512, 384)
    frame = 200
    for _ in range(CARD_OF_LEVEL[level]):
        touch(lines, frame, 1, "began", 700, 384)
        touch(lines, frame + 1, 1, "moved", 640, 384)
        touch(lines, frame + 2, 1, "ended", 640, 384)
        frame += 40
    lines.append("# A tap on the centred card loads the level; choice 1 (one player).")
    tap(lines, frame, 512, 384)
    frame += 200
    tap(lines, frame, 362, 234)
    frame += 120
    lines.append("# Colour %d on the bottom seat, then start; the prompt times out and the countdown runs." % colour)
    tap(lines, frame, 369 + COLOUR_STEP * colour, 602)
    frame += 80
    tap(lines, frame, 512, 384)
    return frame + 200


def stick_at(lines, frame, angle, radius):
    cx, cy = STICK_CENTRE
    touch(lines, frame, 2, "moved", cx + radius * math.cos(math.radians(angle)),
          cy - radius * math.sin(math.radians(angle)))


def play_route(lines, start, route):
    """The attack held from start while the stick follows the route, a list of legs:
    ("circle", frames, radius, frames per 15-degree turn) turns it round;
    ("walk", frames, angle, radius) holds it in one direction;
    ("stand", frames) lets the stick go and holds the attack: the player stands and fires.
    Returns the frame the route ends."""
    touch(lines, start, 3, "began", *ATTACK)
    touch(lines, start, 2, "began", *STICK_CENTRE)
    frame = start + 1
    angle = 0.0
    stick_down = True
    for leg in route:
        end = frame + leg[1]
        if leg[0] == "stand":
            if stick_down:
                touch(lines, frame, 2, "ended", *STICK_CENTRE)
                stick_down = False
        elif leg[0] == "circle":
            while frame < end:
                stick_at(lines, frame, angle, leg[2])
                angle += 15.0
                frame += leg[3]
        else:
            stick_at(lines, frame, leg[2], leg[3])
        frame = end
    if stick_down:
        touch(lines, frame, 2, "ended", *STICK_CENTRE)
    touch(lines, frame, 3, "ended", *ATTACK)
    return frame


# Each level: the colour seated and its route.
# - The orchard with the ray fan, which turns with the stick alone: a steady loop, a 15-degree turn
#   every 12 frames, so that the fan sweeps the whole floor every five seconds.
# - The causeway with the pellet gun, which turns to the nearest enemy: a wide loop round the
#   middle, then a walk east that brings the last nest into reach, and a slow spin there.
# - The citadel with the pellet gun: a wide slow loop through the first wave and a short walk north
#   to the middle, then the player stands and fires through the rest and the boss.
PLANS = {
    3: (RED, [("circle", 2400, 13, 12)]),
    4: (GREEN, [("circle", 2790, 30, 30), ("walk", 360, -10, 40), ("circle", 2000, 4, 10)]),
    6: (GREEN, [("circle", 1500, 16, 20), ("walk", 150, 90, 16), ("stand", 1400)]),
}


def main():
    for level, (colour, route) in sorted(PLANS.items()):
        lines = ["# Level %d won by one player (colour %d) from the title, for the drops it leaves." % (level, colour)]
        play = to_level(lines, level, colour)
        play_route(lines, play, route)
        with open(os.path.join(HERE, "drops-level%d.txt" % level), "w") as out:
            out.write("\n".join(lines) + "\n")


main()
