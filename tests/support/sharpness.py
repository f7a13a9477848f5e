"""Whether text on the screen is drawn at the output's scale or stretched to it, the way
a compositor stretches an XWayland window: bilinear (blurred) or nearest-neighbour
(blocky). Takes the same control's pixels at 100 % and at the scale in question.

Inside the text's box (the pixels darker than the control's face, padded):
  edge: the 99th percentile of the larger neighbour difference over inked pixels: the
        hardest edges of the strokes. Text drawn at its scale keeps some that go from ink
        to face in one pixel; a bilinear stretch spreads every one over two, as the 100 %
        picture stretched the same way shows.
  dup:  the share of neighbouring rows and columns with ink that are equal: a
        nearest-neighbour stretch by 1.5 repeats every other line of the source.
Measured in sway at 150 % on a button's caption (black on a face of 239): Qt 6.8 drawing
at 1.5, edge 228 and dup 0.05; through XWayland, stretched bilinear by sway 1.10, edge
158; the 100 % picture stretched bilinear, edge 159. Through XWayland on sway 1.7,
stretched nearest, dup 0.36.
"""
SHARPER_BY = 40  # edge above the 100 % picture's stretched bilinear
MOST_REPEATED = 0.3


def grey(rows):
    return [[(30 * r + 59 * g + 11 * b) // 100 for r, g, b in row] for row in rows]


def text_box(picture):
    """The text's box in a control's picture (grey rows), padded by 3 pixels."""
    values = sorted(v for row in picture for v in row)
    face = values[len(values) // 2]  # the control's face: most of its pixels
    inked = [(y, x) for y, row in enumerate(picture) for x, v in enumerate(row) if v < face - 40]
    if not inked:
        raise ValueError("no text in the picture")
    top, bottom = max(min(y for y, _ in inked) - 3, 0), min(max(y for y, _ in inked) + 4, len(picture))
    left, right = max(min(x for _, x in inked) - 3, 0), min(max(x for _, x in inked) + 4, len(picture[0]))
    return [row[left:right] for row in picture[top:bottom]], face


def measure(picture):
    """(edge, dup) of the text in a control's picture (grey rows)."""
    box, face = text_box(picture)
    ink = lambda v: v < face - 8
    steps = sorted(max(abs(box[y][x + 1] - box[y][x]), abs(box[y + 1][x] - box[y][x]))
                   for y in range(len(box) - 1) for x in range(len(box[0]) - 1) if ink(box[y][x]))
    edge = steps[int(0.99 * (len(steps) - 1))] if steps else 0

    def repeated(lines):
        pairs = [(a, b) for a, b in zip(lines, lines[1:]) if any(map(ink, a)) and any(map(ink, b))]
        return sum(a == b for a, b in pairs) / max(1, len(pairs))

    columns = [list(column) for column in zip(*box)]
    return edge, (repeated(box) + repeated(columns)) / 2


def stretched(picture, factor):
    """The picture stretched by the factor, bilinear, as a compositor stretches."""
    height, width = len(picture), len(picture[0])
    out_h, out_w = int(height * factor), int(width * factor)
    out = []
    for oy in range(out_h):
        sy = min(max((oy + 0.5) / factor - 0.5, 0), height - 1)
        y0, fy = int(sy), sy - int(sy)
        y1 = min(y0 + 1, height - 1)
        row = []
        for ox in range(out_w):
            sx = min(max((ox + 0.5) / factor - 0.5, 0), width - 1)
            x0, fx = int(sx), sx - int(sx)
            x1 = min(x0 + 1, width - 1)
            top = picture[y0][x0] * (1 - fx) + picture[y0][x1] * fx
            bottom = picture[y1][x0] * (1 - fx) + picture[y1][x1] * fx
            row.append(int(top * (1 - fy) + bottom * fy + 0.5))
        out.append(row)
    return out


def verdict(at_100, at_scale, factor):
    """(sharp?, a line with the figures) for the same control's pictures (grey rows)."""
    edge, dup = measure(at_scale)
    reference, _ = measure(stretched(at_100, factor))
    sharp = edge >= reference + SHARPER_BY and dup < MOST_REPEATED
    return sharp, (f"text at {factor:g}x: hardest edges {edge}, repeated lines {dup:.2f}; the 100 % text "
                   f"stretched bilinear: hardest edges {reference}")
