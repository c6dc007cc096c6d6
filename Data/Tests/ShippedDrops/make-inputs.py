#!/usr/bin/env python3
# Writes the scripted inputs of the drops scenario's four-player runs beside itself, for a 512x384
# screen: four-level6-leaveN.txt, level 6 played from the title by four players at a desk
# (platform 2) after leaving its choice screen N times first. Escape on the choice screen goes
# back to the main menu, which opens on the level's card again; every visit loads the level anew,
# so the match finally played draws its drop plan, and all its play after, further on in the
# random sequence. The N chosen give plans with uncommon and rare drops late in the plan: the
# plans that counted a boss wave's reinforcements placed them where a four-player team, killing
# the boss before the reinforcements came, never got. Run it again after changing a plan; the
# files are committed.
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from touch_script import octagon_play, seat_four, tap, title_to_card  # noqa: E402

LEVEL = 6
LEAVES = (1, 3, 5, 6)
# Frames from the card's tap to the choice screen, and from Escape to the menu's card again.
CHOICE_FRAMES = 200
MENU_FRAMES = 150
PLAY_FRAMES = 4500


def four_leaving(leaves):
    lines = ["# Level %d played by four players at a desk (platform 2) from the title, after leaving its "
             "choice screen %d times; every seat answers the shared arrow keys and Space." % (LEVEL, leaves)]
    frame = title_to_card(lines, LEVEL)
    lines.append("# A tap on the centred card loads the level.")
    tap(lines, frame, 256, 192)
    frame += CHOICE_FRAMES
    for _ in range(leaves):
        lines.append("# Escape leaves the choice screen for the main menu; a tap on the card loads the level again.")
        lines.append("%d keydown escape" % frame)
        lines.append("%d keyup escape" % (frame + 1))
        frame += MENU_FRAMES
        tap(lines, frame, 256, 192)
        frame += CHOICE_FRAMES
    octagon_play(lines, seat_four(lines, frame), PLAY_FRAMES)
    return lines


def main():
    folder = HERE if len(sys.argv) < 2 else sys.argv[1]
    for leaves in LEAVES:
        with open(os.path.join(folder, "four-level%d-leave%d.txt" % (LEVEL, leaves)), "w") as out:
            out.write("\n".join(four_leaving(leaves)) + "\n")


main()
