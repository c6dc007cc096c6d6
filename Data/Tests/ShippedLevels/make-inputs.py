#!/usr/bin/env python3
# Writes the scripted inputs of the shipped-levels scenarios (one file per level and kind) beside
# itself, for a 512x384 screen. Points below are landscape points of the 1024x768 layout; the game
# scales its layout with the screen, so each is halved, and a landscape pixel (x, y) of the 512x384
# screen is touched on the upright surface at (383 - y, x). Run it again after changing a plan; the
# files are committed.
import functools
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import touch_script  # noqa: E402

touch = functools.partial(touch_script.touch, scale=0.5)
tap = functools.partial(touch_script.tap, scale=0.5)


# The bottom seat's colour buttons: Red (the ray fan) at landscape (369, 602), then Blue (heat gun),
# Green (pellet gun) and Gold (hook), 96 apart. The guns but the fan turn to the nearest enemy.
COLOUR_STEP = 96
RED, BLUE, GREEN, GOLD = range(4)


def to_level(lines, level, colour=RED):
    """Title, main menu, a swipe per card to the level's, a tap on it, one player, the colour on the
    bottom seat, start. Returns the frame play begins."""
    frame = touch_script.title_to_card(lines, level)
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


STICK_CENTRE = (114.0, 667.5)


def stick_at(lines, frame, angle, radius):
    """Seat 0's stick deflected by radius towards the angle (degrees, 0 to the right, 90 up)."""
    cx, cy = STICK_CENTRE
    touch(lines, frame, 2, "moved", cx + radius * math.cos(math.radians(angle)),
          cy - radius * math.sin(math.radians(angle)))


def play_route(lines, start, route):
    """The attack held from start while the stick follows the route, a list of legs:
    ("circle", frames, radius, frames per 15-degree turn) turns it round as circle() does;
    ("walk", frames, angle, radius) holds it in one direction (a radius of 0.5 barely moves the
    player, who then stands and fires). Returns the frame the route ends."""
    touch(lines, start, 3, "began", 910, 668)
    touch(lines, start, 2, "began", *STICK_CENTRE)
    frame = start + 1
    angle = 0.0
    for leg in route:
        end = frame + leg[1]
        if leg[0] == "circle":
            while frame < end:
                stick_at(lines, frame, angle, leg[2])
                angle += 15.0
                frame += leg[3]
        else:
            stick_at(lines, frame, leg[2], leg[3])
        frame = end
    touch(lines, frame, 2, "ended", *STICK_CENTRE)
    touch(lines, frame, 3, "ended", 910, 668)
    return frame


def level3_plan():
    """The orchard with the pellet gun, which turns to the nearest enemy: the stick pushed all the
    way and turned 15 degrees every 15 frames, a loop the chargers cannot cut off while the gun
    shoots back at whatever follows."""
    lines = ["# Level 3 played by one player (Green) from the title: a wide fast loop, the attack held."]
    play = to_level(lines, 3, GREEN)
    play_route(lines, play, [("circle", 5000, 40, 15)])
    return lines


def level5_plan():
    """The sandbar's endless waves with the pellet gun: a steady loop, firing all the while, until
    the waves wear the player down (knocked out in wave 7)."""
    lines = ["# Level 5 played by one player (Green) from the title: a loop while the waves come."]
    play = to_level(lines, 5, GREEN)
    play_route(lines, play, [("circle", 12000, 8, 40)])
    return lines


def level4_plan():
    """The causeway with the pellet gun, which turns to the nearest enemy: a wide loop round the
    middle through waves 1 and 2 and wave 3's chasers and chargers, then a walk east that brings
    the last nest into reach, and a slow spin there until the minions and the nest are gone."""
    lines = ["# Level 4 played by one player (Green) from the title: a wide loop, then east to the last nest."]
    play = to_level(lines, 4, GREEN)
    play_route(lines, play, [("circle", 2790, 30, 30), ("walk", 360, -10, 40), ("circle", 2000, 4, 10)])
    return lines


def level6_plan():
    """The citadel with the pellet gun: a wide slow loop through the first wave's chasers and
    shooters and a short walk north to the middle, then the stick let go: the player stands and
    fires through the chargers and nests of the second wave and the boss's wave. The boss comes in
    from the east spawn, 10.7 away, until its blast reaches the standing player."""
    lines = ["# Level 6 played by one player (Green) from the title: a loop through wave 1, then a stand."]
    play = to_level(lines, 6, GREEN)
    stand = play_route(lines, play, [("circle", 1500, 16, 20), ("walk", 150, 90, 16)])
    lines.append("# The stick let go, the attack held again: the player stands and fires.")
    touch(lines, stand + 1, 3, "began", 910, 668)
    touch(lines, stand + 1400, 3, "ended", 910, 668)
    return lines


def write(name, lines):
    with open(os.path.join(HERE, name), "w") as out:
        out.write("\n".join(lines) + "\n")


# Each level's walk: the stick's deflection (landscape pixels of the 1024x768 layout) and the frames
# between two 15-degree turns of it.
WALKS = {1: (8, 20), 2: (8, 20)}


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
    write("campaign-level3.txt", level3_plan())
    write("campaign-level5.txt", level5_plan())
    write("campaign-level4.txt", level4_plan())
    write("campaign-level6.txt", level6_plan())
    for level in range(1, 7):
        idle = ["# Level %d: one player seated and started, then no input at all." % level]
        to_level(idle, level)
        write("idle-level%d.txt" % level, idle)


main()
