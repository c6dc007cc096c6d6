#!/usr/bin/env python3
# Writes the scripted inputs of the shipped-levels scenarios (one file per level and kind) beside
# itself, for a 512x384 screen. Points below are landscape points of the 1024x768 layout; the game
# scales its layout with the screen, so each is halved, and a landscape pixel (x, y) of the 512x384
# screen is touched on the upright surface at (383 - y, x). Run it again after changing a plan; the
# files are committed.
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
# The menu's cards: levels 1, 2, 3, 4, 6, 5.
CARD_OF_LEVEL = {1: 0, 2: 1, 3: 2, 4: 3, 5: 5, 6: 4}


SCALE = 0.5
HEIGHT = 384


def touch(lines, frame, finger, phase, x, y):
    lines.append("%d touch %d %s %s %s" % (frame, finger, phase, fmt(HEIGHT - 1 - y * SCALE), fmt(x * SCALE)))


def fmt(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def tap(lines, frame, x, y):
    touch(lines, frame, 1, "began", x, y)
    touch(lines, frame + 1, 1, "ended", x, y)


def to_level(lines, level):
    """Title, main menu, a swipe per card to the level's, a tap on it, one player, colour 0 on the
    bottom seat, start. Returns the frame play begins."""
    lines.append("# Title: a tap; the main menu follows.")
    tap(lines, 130, 512, 384)
    frame = 200
    cards = CARD_OF_LEVEL[level]
    if cards:
        lines.append("# The strip swiped left one card at a time to the level's card.")
    for _ in range(cards):
        touch(lines, frame, 1, "began", 700, 384)
        touch(lines, frame + 1, 1, "moved", 640, 384)
        touch(lines, frame + 2, 1, "ended", 640, 384)
        frame += 40
    lines.append("# A tap on the centred card loads the level; choice 1 (one player).")
    tap(lines, frame, 512, 384)
    frame += 200
    tap(lines, frame, 362, 234)
    frame += 120
    lines.append("# Colour 0 on the bottom seat, then start; the prompt times out and the countdown runs.")
    tap(lines, frame, 369, 602)
    frame += 80
    tap(lines, frame, 512, 384)
    return frame + 200


def circle(lines, start, end, radius=8.0, step_frames=20, step_degrees=15.0):
    """The attack held and seat 0's stick (centred at landscape (114, 667.5)) turned round in a circle."""
    lines.append("# Play: the attack button held, the stick turned round in a circle.")
    touch(lines, start, 3, "began", 910, 668)
    cx, cy = 114.0, 667.5
    touch(lines, start, 2, "began", cx, cy)
    angle = 0.0
    frame = start + 1
    while frame < end:
        x = cx + radius * math.cos(math.radians(angle))
        y = cy - radius * math.sin(math.radians(angle))
        touch(lines, frame, 2, "moved", x, y)
        angle += step_degrees
        frame += step_frames
    touch(lines, end, 2, "ended", cx, cy)
    touch(lines, end, 3, "ended", 910, 668)


def write(name, lines):
    with open(os.path.join(HERE, name), "w") as out:
        out.write("\n".join(lines) + "\n")


# Each level's walk: the stick's deflection (landscape pixels of the 1024x768 layout) and the frames
# between two 15-degree turns of it.
WALKS = {1: (8, 20), 2: (8, 20)}


STICK_CENTRE = (114.0, 667.5)
FULL_DEFLECTION = 40


def stick_at(angle, deflection):
    """Seat 0's stick pushed towards angle (degrees counter-clockwise from the screen's right, which
    is the level's east; 90 is north) by deflection landscape pixels of the 1024x768 layout."""
    cx, cy = STICK_CENTRE
    return (cx + deflection * math.cos(math.radians(angle)), cy - deflection * math.sin(math.radians(angle)))


def walk_legs(lines, start, legs):
    """The attack held from start while the stick follows legs, each (frames, angle, deflection).
    The fan fires the way the character walks, so each leg is also where it shoots. Returns the
    frame the walk ends."""
    touch(lines, start, 3, "began", 910, 668)
    touch(lines, start, 2, "began", *STICK_CENTRE)
    frame = start + 1
    for frames, angle, deflection in legs:
        touch(lines, frame, 2, "moved", *stick_at(angle, deflection))
        frame += frames
    touch(lines, frame, 2, "ended", *STICK_CENTRE)
    touch(lines, frame, 3, "ended", 910, 668)
    return frame


def spin_legs(first_angle, turns, frames_per_step, deflection, step_degrees=15.0):
    """Legs that turn the stick round and round from first_angle: a character that barely walks
    and sweeps its fan all round it."""
    return [(frames_per_step, first_angle + i * step_degrees, deflection) for i in range(int(turns * 360 / step_degrees))]


def campaign_level4(lines, play):
    """The causeway: the key in the south-west, through the vault's gate (the key opens it) onto
    its plate, whose mender heals the player; then a slow spin on the plate, the fan sweeping the
    gate the waves come through."""
    lines.append("# Play: to the key (south-west), across to the vault's gate and onto its plate, then spin there.")
    legs = [(460, 209, FULL_DEFLECTION), (900, 22, FULL_DEFLECTION), (300, 90, FULL_DEFLECTION)]
    legs += spin_legs(270, 12, 10, 4)
    walk_legs(lines, play, legs)


def campaign_level6(lines, play):
    """The citadel: a wide slow circle in the middle with the attack held, through the two waves
    and the boss's."""
    circle(lines, play, play + 4800, radius=8.0, step_frames=25)


# The levels won by a plan of their own rather than a plain circle, and how each is won.
PLANNED = {4: (campaign_level4, "the key, the vault's gate and its healing plate, then a spin there."),
           6: (campaign_level6, "a slow wide circle with the attack held, the boss included.")}


def main():
    import sys
    if len(sys.argv) == 5:
        # An experiment: make-inputs.py LEVEL RADIUS STEP_FRAMES FILE
        level, radius, step, name = int(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
        lines = ["# experiment"]
        play = to_level(lines, level)
        circle(lines, play, play + 12000, radius, step)
        with open(name, "w") as out:
            out.write("\n".join(lines) + "\n")
        return
    for level in sorted(WALKS):
        lines = ["# Level %d played by one player from the title: the stick circles and the attack is held." % level]
        play = to_level(lines, level)
        radius, step = WALKS[level]
        circle(lines, play, play + 5000, radius, step)
        write("campaign-level%d.txt" % level, lines)
    for level in sorted(PLANNED):
        plan, summary = PLANNED[level]
        lines = ["# Level %d played by one player from the title: %s" % (level, summary)]
        play = to_level(lines, level)
        plan(lines, play)
        write("campaign-level%d.txt" % level, lines)
    for level in range(1, 7):
        idle = ["# Level %d: one player seated and started, then no input at all." % level]
        to_level(idle, level)
        write("idle-level%d.txt" % level, idle)


main()
