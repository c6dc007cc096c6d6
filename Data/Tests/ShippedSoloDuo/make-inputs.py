#!/usr/bin/env python3
# Writes the scripted inputs of the one- and two-player shipped-game scenarios beside itself, for a
# 512x384 screen: solo-levelN.txt and duo-levelN.txt, and four-level5.txt, the survival level played
# by four. Every touch run plays its level the same plain way from the title: the seats' sticks
# pushed all the way and turned round, 15 degrees every 15 frames, with the attack held throughout.
# The four players are seated at a desk (platform 2), where every seat answers the shared arrow keys
# and Space: the attack held and two arrows at a time walk them round an octagon. Points are
# landscape pixels of the 512x384 screen (touch_script.py beside the folder turns them into
# touches). Run it again after changing a plan; the files are committed.
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from touch_script import octagon_play, seat_four, tap, title_to_card, touch  # noqa: E402

RED, BLUE, GREEN, GOLD = range(4)
NAMES = ["Red", "Blue", "Green", "Gold"]
# The plain play: frames between two 15-degree turns of the stick, and the frames it lasts.
STEP_FRAMES = 15
PLAY_FRAMES = 12000
# Each level's colours: the one player's, and the two players' (left seat, right seat). Each gun
# plays the plain way differently, so a lone player is seated in a colour that wins its level alone.
SOLO = {1: GOLD, 2: BLUE, 3: GREEN, 4: GREEN, 5: GREEN, 6: GREEN}
DUO = {1: (GREEN, RED), 2: (BLUE, GREEN), 3: (GREEN, GOLD), 4: (GREEN, RED), 5: (GREEN, RED), 6: (GREEN, BLUE)}


def to_choice(lines, level):
    """Title, main menu, a swipe per card to the level's, a tap on it. Returns the next frame."""
    frame = title_to_card(lines, level)
    lines.append("# A tap on the centred card loads the level.")
    tap(lines, frame, 256, 192)
    return frame + 200


class Seat:
    """A seat's control: its stick's centre, its attack button and two free finger numbers."""

    def __init__(self, stick, attack, stick_finger, attack_finger):
        self.stick, self.attack = stick, attack
        self.stick_finger, self.attack_finger = stick_finger, attack_finger


# One player: the bottom control, stick at the left, attack at the right; its stick reaches full
# deflection about 13 pixels out.
SOLO_SEAT = Seat((57.0, 333.75), (455, 334), 2, 3)
SOLO_REACH = 20.0
# Two players: the side seats, the left one's stick and attack, then the right one's.
DUO_SEATS = [Seat((50.0, 57.0), (50, 327), 4, 5), Seat((461.0, 326.0), (461, 58), 2, 3)]
DUO_REACH = 20.0


def plain_play(lines, start, seats, reach):
    """Every seat's attack held and its stick pushed all the way and turned round, 15 degrees every
    STEP_FRAMES frames, until PLAY_FRAMES have passed."""
    lines.append("# Play: the attack held, the stick pushed all the way and turned round, 15 degrees "
                 "every %d frames." % STEP_FRAMES)
    for seat in seats:
        touch(lines, start, seat.attack_finger, "began", *seat.attack)
        touch(lines, start, seat.stick_finger, "began", *seat.stick)
    frame, angle = start + 1, 0.0
    end = start + PLAY_FRAMES
    while frame < end:
        for seat in seats:
            cx, cy = seat.stick
            touch(lines, frame, seat.stick_finger, "moved", cx + reach * math.cos(math.radians(angle)),
                  cy - reach * math.sin(math.radians(angle)))
        angle += 15.0
        frame += STEP_FRAMES
    for seat in seats:
        touch(lines, end, seat.stick_finger, "ended", *seat.stick)
        touch(lines, end, seat.attack_finger, "ended", *seat.attack)


def solo(level, colour):
    lines = ["# Level %d played by one player (%s) from the title." % (level, NAMES[colour])]
    frame = to_choice(lines, level)
    lines.append("# Choice 1 (one player); its colour on the bottom seat; start. The prompt times out "
                 "and the countdown runs.")
    tap(lines, frame, 181, 117)
    frame += 120
    tap(lines, frame, 184.5 + 48 * colour, 301)
    frame += 80
    tap(lines, frame, 256, 192)
    plain_play(lines, frame + 200, [SOLO_SEAT], SOLO_REACH)
    return lines


def duo(level, left, right):
    lines = ["# Level %d played by two players (%s on the left seat, %s on the right) from the title."
             % (level, NAMES[left], NAMES[right])]
    frame = to_choice(lines, level)
    lines.append("# Choice 2 (two players); the left seat's colour, the right seat's; start.")
    tap(lines, frame, 331, 117)
    frame += 120
    tap(lines, frame, 83, 120 + 48 * left)
    frame += 60
    tap(lines, frame, 429, 263 - 48 * right)
    frame += 80
    tap(lines, frame, 256, 192)
    plain_play(lines, frame + 230, DUO_SEATS, DUO_REACH)
    return lines


def four_level5():
    lines = ["# Level 5 played by four players at a desk (platform 2) from the title; every seat answers "
             "the shared arrow keys and Space."]
    octagon_play(lines, seat_four(lines, to_choice(lines, 5)), PLAY_FRAMES)
    return lines


def write(name, lines):
    with open(os.path.join(HERE if len(sys.argv) < 2 else sys.argv[1], name), "w") as out:
        out.write("\n".join(lines) + "\n")


def main():
    for level in range(1, 7):
        write("solo-level%d.txt" % level, solo(level, SOLO[level]))
        write("duo-level%d.txt" % level, duo(level, *DUO[level]))
    write("four-level5.txt", four_level5())


main()
