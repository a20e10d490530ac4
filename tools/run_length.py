"""The game's 4-bit run-length records, written out plainly (runs of up to 15
pixels), for the tools that make up pictures without a game file."""


def run_length(pixels):
    """The nibble count and the bytes of `pixels` as one run-length record."""
    nibbles = [1]  # no repeat first: a run follows
    for start in range(0, len(pixels), 15):
        chunk = pixels[start:start + 15]
        nibbles += [len(chunk)] + chunk
        if start + 15 < len(pixels):
            nibbles.append(1)
    if len(nibbles) % 2:
        nibbles.append(0)
    return len(nibbles), bytes(nibbles[i] << 4 | nibbles[i + 1] for i in range(0, len(nibbles), 2))
