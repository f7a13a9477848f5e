"""Where the controls of a page window's bar are, read from the screen.

The bar runs along the top of the window's client area, on the window's background,
above the page. From the left: back, forward and reload, each a button showing only an
icon; then the address as text; at the right end 在浏览器中打开, a button showing only its
caption. The controls are found by looking rather than at fixed offsets: the bar's
height and the caption's width follow the font, the icons' places the style's sizes,
and both differ between releases and machines. Looking, unlike asking the accessibility
bus for the controls' extents, needs no session bus and no accessibility bridge in the
program, and goes the same way on an X server and in a Wayland compositor.

controls(rows) -> {"back", "forward", "reload", "open": (x, y)} within the picture, and
                  "height": the bar's height; None while the bar is not all drawn
explain(rows)  -> what was seen instead, for a failure's message
"""

INK = 10  # a channel this far from the bar's background is drawn on it
GAP = 3   # columns of background that part one control's drawing from the next


def _differs(pixel, background):
    return max(abs(a - b) for a, b in zip(pixel, background)) > INK


def _layout(rows):
    """(the bar's height, the [first, last] columns of each drawing on it, left to right),
    or None while no bar is told from the page below."""
    width = len(rows[0])
    background = rows[1][1]  # within the bar's margin
    # The bar ends where the page begins: the right margin's column changes colour there.
    height = next((r for r in range(1, len(rows)) if _differs(rows[r][width - 2], background)), None)
    if height is None or height < 12:
        return None
    inked = [any(_differs(rows[r][c], background) for r in range(1, height - 1)) for c in range(width)]
    runs = []
    for c, ink in enumerate(inked):
        if not ink:
            continue
        if runs and c - runs[-1][1] <= GAP:
            runs[-1][1] = c
        else:
            runs.append([c, c])
    return height, runs


def controls(rows):
    """rows: the top of the window's client area, bar and some of the page, with no
    button under the pointer (an auto-raise button shows a frame while hovered)."""
    found = _layout(rows)
    if not found:
        return None
    height, runs = found
    # Three icons, each about as wide as the bar is high, on buttons of one width (so at
    # one pitch), then the address, then at least the caption at the right end.
    if len(runs) < 5 or any(not 4 <= end - start + 1 <= height for start, end in runs[:3]):
        return None
    centre = lambda run: ((run[0] + run[1]) // 2, height // 2)
    icons = [centre(run)[0] for run in runs[:3]]
    if abs((icons[2] - icons[1]) - (icons[1] - icons[0])) > 2:
        return None
    return {"back": centre(runs[0]), "forward": centre(runs[1]), "reload": centre(runs[2]),
            "open": centre(runs[-1]), "height": height}  # open: the caption's last character


def explain(rows):
    """What was seen instead of a bar, for a failure's message."""
    found = _layout(rows)
    if not found:
        return "no bar above the page: the column along the right edge is one colour"
    height, runs = found
    return f"a bar {height} pixels high, drawn at columns {[tuple(run) for run in runs[:6]]}" + \
        (f" … {tuple(runs[-1])}" if len(runs) > 6 else "")
