# The lines of a scripted-input file that the shipped-game input writers share: touches on a
# 512x384 screen held in landscape, and the way from the title to a level's card. A landscape pixel
# (x, y) is touched on the upright surface at (383 - y, x); a writer that plans in a larger layout
# passes the scale that brings its points to the screen's pixels.

HEIGHT = 384
# The menu's cards: levels 1, 2, 3, 4, 6, 5.
CARD_OF_LEVEL = {1: 0, 2: 1, 3: 2, 4: 3, 5: 5, 6: 4}


def fmt(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def touch(lines, frame, finger, phase, x, y, scale=1.0):
    lines.append("%d touch %d %s %s %s" % (frame, finger, phase, fmt(HEIGHT - 1 - y * scale), fmt(x * scale)))


def tap(lines, frame, x, y, scale=1.0):
    touch(lines, frame, 1, "began", x, y, scale)
    touch(lines, frame + 1, 1, "ended", x, y, scale)


def title_to_card(lines, level):
    """A tap on the title, then the main menu's strip swiped left one card at a time to the level's
    card. Returns the frame the centred card can be tapped."""
    lines.append("# Title: a tap; the main menu follows.")
    tap(lines, 130, 256, 192)
    frame = 200
    cards = CARD_OF_LEVEL[level]
    if cards:
        lines.append("# The strip swiped left one card at a time to level %d's card." % level)
    for _ in range(cards):
        touch(lines, frame, 1, "began", 350, 192)
        touch(lines, frame + 1, 1, "moved", 320, 192)
        touch(lines, frame + 2, 1, "ended", 320, 192)
        frame += 40
    return frame


# Four players at a desk (platform 2), where every seat answers the shared arrow keys and Space:
# the choice screen's four-player button and the four corner seats, tapped in this order; the
# keyboard octagon's leg, in frames.
FOUR_PLAYERS = (331, 267)
CORNERS = [(476.5, 136.5), (103, 69), (103, 315), (476.5, 247.5)]
OCTAGON_LEG = 90
OCTAGON = [("right",), ("right", "up"), ("up",), ("up", "left"), ("left",), ("left", "down"), ("down",),
           ("down", "right")]


def seat_four(lines, frame):
    """On the choice screen: four players, a tap on each corner seat, start. Returns the frame play
    may begin."""
    lines.append("# Choice 4 (four players); a tap on each corner seat; start.")
    tap(lines, frame, *FOUR_PLAYERS)
    frame += 120
    for corner in CORNERS:
        tap(lines, frame, *corner)
        frame += 10
    frame += 70
    tap(lines, frame, 256, 192)
    return frame + 300


def octagon_play(lines, start, frames):
    """Space held and the arrows walking an octagon, two at a time on the diagonals, for frames."""
    lines.append("# Play: Space held, the arrows walking an octagon, one leg every %d frames." % OCTAGON_LEG)
    lines.append("%d keydown space" % start)
    held, leg, frame = set(), 0, start + 1
    while frame < start + frames:
        wanted = set(OCTAGON[leg % len(OCTAGON)])
        lines.extend("%d keyup %s" % (frame, key) for key in sorted(held - wanted))
        lines.extend("%d keydown %s" % (frame, key) for key in sorted(wanted - held))
        held, leg, frame = wanted, leg + 1, frame + OCTAGON_LEG
    lines.extend("%d keyup %s" % (frame, key) for key in sorted(held | {"space"}))
