#!/usr/bin/env python3
# Writes the scripted inputs of the result-screen scenarios beside itself, for a 512x384 screen.
# Points below are landscape points of the 1024x768 layout; the game scales its layout with the
# screen, so each is halved, and a landscape pixel (x, y) of the 512x384 screen is touched on the
# upright surface at (383 - y, x). Run it again after changing a plan; the files are committed.
#
# - won.txt: level 1, one Green player (the pellet gun): the stick circles and the attack button
#   is held from the start of play to the end of the run, so it is still held when the level ends.
# - lost.txt: level 1, one Red player seated and started, then no input: the chasers bite it down.
import functools
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import touch_script  # noqa: E402

touch = functools.partial(touch_script.touch, scale=0.5)
tap = functools.partial(touch_script.tap, scale=0.5)
RED, GREEN = 0, 2
COLOUR_STEP = 96
STICK_CENTRE = (114.0, 667.5)
ATTACK_BUTTON = (910, 668)


def to_level_one(lines, colour):
    """Title, the main menu's first card, one player, the colour on the bottom seat, start.
    Returns the frame play begins."""
    lines.append("# Title, level 1's card, one player, colour %d on the bottom seat, start." % colour)
    tap(lines, 130, 512, 384)
    tap(lines, 200, 512, 384)
    tap(lines, 400, 362, 234)
    tap(lines, 520, 369 + COLOUR_STEP * colour, 602)
    tap(lines, 600, 512, 384)
    return 800


def won():
    lines = ["# Level 1 won by one Green player whose attack is held to the end of the run."]
    play = to_level_one(lines, GREEN)
    lines.append("# Play: the attack button pressed and never let go, the stick turned round in a circle.")
    touch(lines, play, 3, "began", *ATTACK_BUTTON)
    cx, cy = STICK_CENTRE
    touch(lines, play, 2, "began", cx, cy)
    angle = 0.0
    for frame in range(play + 1, play + 5000, 20):
        touch(lines, frame, 2, "moved", cx + 8 * math.cos(math.radians(angle)), cy - 8 * math.sin(math.radians(angle)))
        angle += 15.0
    return lines


def lost():
    lines = ["# Level 1: one Red player seated and started, then no input at all."]
    to_level_one(lines, RED)
    return lines


for name, plan in (("won.txt", won), ("lost.txt", lost)):
    with open(os.path.join(HERE, name), "w") as out:
        out.write("\n".join(plan()) + "\n")
