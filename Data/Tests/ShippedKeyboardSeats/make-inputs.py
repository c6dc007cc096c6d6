#!/usr/bin/env python3
# Writes the scripted inputs of the keyboard-seats scenarios beside itself, for a 512x384 screen
# and a desktop player (platform 2), where every seat gets a keyboard control: three.txt and
# four.txt. Each seats its players on level 1 from the title, then, once the avatars stand on the
# arena and before the first chasers reach them, holds one key at a time: W A S D (the top-left
# seat's), keypad 8 4 5 6 (the top-right seat's), then the right arrow, which every seat reads.
# Points are landscape pixels of the 512x384 screen (touch_script.py beside the folder turns them
# into touches). Run it again after changing a plan; the files are committed.
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from touch_script import CORNERS, FOUR_PLAYERS, tap, title_to_card  # noqa: E402

THREE_PLAYERS = (181, 267)
# The top-right, top-left and bottom-left corners: the three players keep both top seats.
THREE_CORNERS = CORNERS[:3]
KEYS = ["w", "a", "s", "d", "[8]", "[4]", "[5]", "[6]", "right"]
# The avatars show from frame 750. A hold walks about a unit; a move axis needs some 18 frames
# after its key is let go to fall back to rest, so each hold starts once the last one's walk has
# ended. The last key is up at frame 1064, well before the first chasers arrive (about 1250).
FIRST_HOLD = 760
HOLD_FRAMES = 16
HOLD_EVERY = 36


def seat(lines, choice, corners):
    """Title, level 1's card, the player-count choice, a tap on each corner seat, start."""
    frame = title_to_card(lines, 1)
    lines.append("# A tap on the centred card loads the level.")
    tap(lines, frame, 256, 192)
    frame += 200
    lines.append("# Choice: %d players; a tap on each corner seat's colour (top right Red, top left Blue, "
                 "bottom left Green, bottom right Gold); start." % len(corners))
    tap(lines, frame, *choice)
    frame += 120
    for corner in corners:
        tap(lines, frame, *corner)
        frame += 10
    tap(lines, frame + 70, 256, 192)


def holds(lines):
    lines.append("# One key held at a time: W A S D, keypad 8 4 5 6, the right arrow.")
    for index, key in enumerate(KEYS):
        frame = FIRST_HOLD + HOLD_EVERY * index
        lines.append("%d keydown %s" % (frame, key))
        lines.append("%d keyup %s" % (frame + HOLD_FRAMES, key))


def scenario(choice, corners):
    lines = ["# Level 1 played by %d players at one keyboard (platform 2) from the title." % len(corners)]
    seat(lines, choice, corners)
    holds(lines)
    return lines


def write(name, lines):
    with open(os.path.join(HERE if len(sys.argv) < 2 else sys.argv[1], name), "w") as out:
        out.write("\n".join(lines) + "\n")


def main():
    write("three.txt", scenario(THREE_PLAYERS, THREE_CORNERS))
    write("four.txt", scenario(FOUR_PLAYERS, CORNERS))


main()
