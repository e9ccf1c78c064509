#!/usr/bin/env python3
"""Draws the notification icon and synthesises the two notification sounds.

Made for this project; run it again after changing a shape or a tone:
    python3 assets/make_notification_assets.py
It writes icons/app_icon.png, audio/pop.wav and audio/whoop.wav beside itself.
"""
import math
import struct
import wave
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
RATE = 44100


def write_wav(path, samples):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000))
                                 for s in samples))


def tone(duration, frequency, envelope, overtone=0.0):
    phase = 0.0
    samples = []
    count = int(duration * RATE)
    for i in range(count):
        t = i / count
        phase += 2 * math.pi * frequency(t) / RATE
        value = math.sin(phase) + overtone * math.sin(2 * phase)
        samples.append(0.6 * envelope(t) * value / (1 + overtone))
    return samples


def pop():
    # A short drop in pitch with a quick decay: a bubble bursting.
    return tone(0.14, lambda t: 950 - 550 * t,
                lambda t: min(1.0, t * 40) * math.exp(-7 * t), overtone=0.25)


def whoop():
    # A rising sweep that swells and fades.
    return tone(0.38, lambda t: 380 + 900 * t * t,
                lambda t: math.sin(math.pi * t) ** 1.5, overtone=0.15)


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    path.write_bytes(data)


def icon_pixel(size):
    samples = 4
    radius = size * 0.22

    def inside_tile(x, y):
        # A rounded square filling the image.
        cx = min(max(x, radius), size - radius)
        cy = min(max(y, radius), size - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2

    def inside_bubble(x, y):
        # A round speech bubble with a tail to the lower left, and a ring cut out of it.
        bx, by, br = size * 0.52, size * 0.46, size * 0.30
        d = math.hypot(x - bx, y - by)
        tail = (x < bx and y > by and y - by < 0.42 * size
                and (x - size * 0.20) * 0.9 > -(y - size * 0.80) * 0.9
                and x > size * 0.20 and y < size * 0.80 and (bx - x) < (y - by) * 1.4)
        ring = size * 0.12 < d < size * 0.18 and not (x > bx and abs(y - by) < size * 0.05)
        return (d <= br or tail) and not ring

    def pixel(px, py):
        tile = bubble = 0
        for sy in range(samples):
            for sx in range(samples):
                x = px + (sx + 0.5) / samples
                y = py + (sy + 0.5) / samples
                if inside_tile(x, y):
                    tile += 1
                    if inside_bubble(x, y):
                        bubble += 1
        total = samples * samples
        if tile == 0:
            return (0, 0, 0, 0)
        t = py / size
        top, bottom = (38, 166, 154), (40, 80, 190)
        base = [a + (b - a) * t for a, b in zip(top, bottom)]
        mix = bubble / tile
        color = [round(c * (1 - mix) + 255 * mix) for c in base]
        return (*color, round(255 * tile / total))

    return pixel


if __name__ == "__main__":
    write_wav(HERE / "audio" / "pop.wav", pop())
    write_wav(HERE / "audio" / "whoop.wav", whoop())
    png(HERE / "icons" / "app_icon.png", 256, 256, icon_pixel(256))
