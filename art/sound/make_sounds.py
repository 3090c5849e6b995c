"""Synthesises the game's eleven sound effects and its music track, and encodes them as Ogg
Vorbis into assets/sfx/ and assets/music/. The .ogg files are committed; the build does not
run this. To remake them, from the project root (needs python3 and oggenc from vorbis-tools):

    python3 art/sound/make_sounds.py

Effects peak at -3 dBFS, the music at -6 dBFS so it sits under them. The music is rendered
on a circular buffer: note tails that run past the end ring on at the start, so the track
loops without a seam."""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from score import ARPEGGIO, BARS, BEAT, CHORDS, MELODY  # noqa: E402

RATE = 44100
SFX_PEAK_DB = -3.0
MUSIC_PEAK_DB = -6.0
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def add(buf, start, samples, wrap=False):
    """Mixes samples into buf from index start; with wrap the buffer is a circle."""
    n = len(buf)
    for i, s in enumerate(samples):
        j = start + i
        if wrap:
            buf[j % n] += s
        elif j < n:
            buf[j] += s


def tone(freq, seconds, partials=((1, 1.0),), attack=0.004, decay=6.0, glide=0.0, vibrato=0.0):
    """A sum of sine partials (ratio, level) with a short attack and exponential decay;
    glide bends the pitch by that many octaves over the note, vibrato wobbles it (cents)."""
    out = []
    phases = [0.0] * len(partials)
    count = int(seconds * RATE)
    for i in range(count):
        t = i / RATE
        f = freq * 2 ** (glide * t / seconds) * 2 ** (vibrato * math.sin(2 * math.pi * 5.5 * t) / 1200)
        env = min(1.0, t / attack) * math.exp(-decay * t)
        s = 0.0
        for k, (ratio, level) in enumerate(partials):
            phases[k] += 2 * math.pi * f * ratio / RATE
            s += level * math.sin(phases[k])
        out.append(s * env)
    fade = min(count, int(0.006 * RATE))
    for i in range(fade):  # every sound ends on zero
        out[count - 1 - i] *= i / fade
    return out


def noise(seconds, cutoff, decay, seed, attack=0.002):
    """Low-passed noise with an exponential decay."""
    rng = random.Random(seed)
    a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    y = 0.0
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        y += a * (rng.uniform(-1, 1) - y)
        out.append(y * min(1.0, t / attack) * math.exp(-decay * t))
    return out


def normalise(samples, peak_db):
    peak = max(abs(s) for s in samples) or 1.0
    gain = 10 ** (peak_db / 20) / peak
    return [s * gain for s in samples]


# --- Effects -------------------------------------------------------------------------------

MARIMBA = ((1, 1.0), (3.93, 0.25), (9.6, 0.05))
BELL = ((1, 1.0), (2.76, 0.35), (5.4, 0.15), (8.93, 0.06))


def click():
    buf = tone(1650, 0.06, ((1, 1.0), (2.3, 0.3)), attack=0.001, decay=70)
    add(buf, 0, [0.5 * s for s in noise(0.02, 5000, 200, 1)])
    return buf


def clear():
    return tone(620, 0.14, ((1, 1.0), (2, 0.25)), attack=0.002, decay=28, glide=-0.6)


def combo_reward():
    buf = silence(0.75)
    for k, midi in enumerate((84, 88, 91, 96)):
        add(buf, int(k * 0.07 * RATE), [0.6 * s for s in tone(hz(midi), 0.5, BELL, decay=7)])
    return buf


def line_cat():
    buf = [0.7 * s for s in noise(0.5, 2500, 5, 2, attack=0.05)]
    add(buf, 0, [0.5 * s for s in tone(hz(67), 0.5, ((1, 1.0), (2, 0.3)), attack=0.02, decay=5, glide=1.5)])
    return buf


def rainbow_cat():
    buf = silence(1.1)
    for k, midi in enumerate((72, 76, 79, 83, 86, 88, 91, 95)):
        add(buf, int(k * 0.06 * RATE), [0.35 * s for s in tone(hz(midi), 0.9, BELL, decay=4, vibrato=12)])
    add(buf, 0, [0.25 * s for s in noise(1.0, 7000, 4, 3, attack=0.2)])
    return buf


def cube():
    buf = tone(150, 0.3, ((1, 1.0), (1.5, 0.4)), attack=0.002, decay=18, glide=-0.5)
    add(buf, 0, [0.8 * s for s in noise(0.15, 3000, 30, 4)])
    return buf


def ice():
    buf = silence(0.45)
    for k, freq in enumerate((2637, 3520, 3136)):
        add(buf, int(k * 0.04 * RATE), [0.4 * s for s in tone(freq, 0.35, ((1, 1.0), (2.41, 0.3)), attack=0.001, decay=14)])
    add(buf, 0, [0.5 * s for s in noise(0.05, 9000, 80, 5)])
    return buf


def win():
    buf = silence(1.7)
    for k, midi in enumerate((72, 76, 79)):
        add(buf, int(k * 0.13 * RATE), [0.5 * s for s in tone(hz(midi), 0.5, MARIMBA, decay=5)])
    for midi in (72, 76, 79, 84):
        add(buf, int(0.42 * RATE), [0.3 * s for s in tone(hz(midi), 1.25, MARIMBA, decay=2.8, vibrato=6)])
    return buf


def lose():
    buf = silence(1.5)
    for k, midi in enumerate((67, 66, 65)):
        add(buf, int(k * 0.3 * RATE), [0.5 * s for s in tone(hz(midi), 0.45, MARIMBA, attack=0.01, decay=4)])
    add(buf, int(0.9 * RATE), [0.5 * s for s in tone(hz(64), 0.6, MARIMBA, attack=0.01, decay=3, vibrato=25)])
    return buf


def score():
    return tone(hz(84), 0.25, ((1, 1.0), (2, 0.2), (3, 0.08)), attack=0.002, decay=16)


def goal():
    buf = silence(0.55)
    add(buf, 0, [0.5 * s for s in tone(hz(81), 0.3, BELL, decay=9)])
    add(buf, int(0.1 * RATE), [0.5 * s for s in tone(hz(88), 0.45, BELL, decay=7)])
    return buf


EFFECTS = {"click": click, "clear": clear, "combo_reward": combo_reward, "line_cat": line_cat,
           "rainbow_cat": rainbow_cat, "cube": cube, "ice": ice, "win": win, "lose": lose,
           "score": score, "goal": goal}


# --- Music ---------------------------------------------------------------------------------

def render_music():
    """Pad, bass and marimba melody from score.py on a circular stereo buffer."""
    n = int(BARS * 4 * BEAT * RATE)
    left, right = [0.0] * n, [0.0] * n
    bar = int(4 * BEAT * RATE)
    for b, chord in enumerate(CHORDS):
        start = b * bar
        for k, midi in enumerate(chord):  # pad: soft detuned sines, slow swell, panned apart
            pad = tone(hz(midi), 4 * BEAT + 1.2, ((1, 1.0), (1.003, 0.8), (2, 0.15)), attack=1.0, decay=0.25)
            pan = 0.3 + 0.4 * (k % 2)
            add(left, start, [0.06 * (1 - pan) * s for s in pad], wrap=True)
            add(right, start, [0.06 * pan * s for s in pad], wrap=True)
        root = chord[0] - 24
        for beat, midi in ((0, root), (2, root + 7)):  # bass: root and fifth
            note = tone(hz(midi), 2 * BEAT, ((1, 1.0), (2, 0.3)), attack=0.01, decay=1.4)
            add(left, start + int(beat * BEAT * RATE), [0.28 * s for s in note], wrap=True)
            add(right, start + int(beat * BEAT * RATE), [0.28 * s for s in note], wrap=True)
        for beat, tone_index in ARPEGGIO:  # quiet marimba off-beats, left of centre
            note = tone(hz(chord[tone_index] + 12), 1.2, MARIMBA, attack=0.003, decay=3.5)
            add(left, start + int(beat * BEAT * RATE), [0.08 * s for s in note], wrap=True)
            add(right, start + int(beat * BEAT * RATE), [0.05 * s for s in note], wrap=True)
    for beat, midi, length in MELODY:  # marimba lead, slightly right of centre
        note = tone(hz(midi), length * BEAT + 0.8, MARIMBA, attack=0.003, decay=2.6)
        at = int(beat * BEAT * RATE)
        add(left, at, [0.22 * s for s in note], wrap=True)
        add(right, at, [0.3 * s for s in note], wrap=True)
    peak = max(max(abs(s) for s in left), max(abs(s) for s in right))
    gain = 10 ** (MUSIC_PEAK_DB / 20) / peak
    return [s * gain for s in left], [s * gain for s in right]


# --- Files ---------------------------------------------------------------------------------

def write_wav(path, channels):
    with wave.open(path, "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = bytearray()
        for frame in zip(*channels):
            for s in frame:
                frames += struct.pack("<h", max(-32767, min(32767, int(round(s * 32767)))))
        w.writeframes(bytes(frames))


def encode(channels, out, quality):
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "sound.wav")
        write_wav(wav, channels)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-o", out, wav], check=True)
    print("wrote", os.path.relpath(out, ROOT))


def main():
    for name, make in EFFECTS.items():
        encode([normalise(make(), SFX_PEAK_DB)], os.path.join(ROOT, "assets", "sfx", name + ".ogg"), 4)
    encode(render_music(), os.path.join(ROOT, "assets", "music", "brindel_nocturne.ogg"), 3)


if __name__ == "__main__":
    main()
