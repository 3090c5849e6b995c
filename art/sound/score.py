"""The score of the music track: a calm piece in F major, 16 bars at 72 beats a minute
(about 53 s), ending on the dominant so that it leads back into its first bar."""

BEAT = 60.0 / 72  # seconds
BARS = 16

# One chord per bar, MIDI notes; the first is the root (the bass plays it two octaves down).
_F, _AM, _BB, _C = (65, 69, 72, 76), (69, 72, 76, 79), (70, 74, 77, 81), (60, 64, 67, 70)
_DM, _GM = (62, 65, 69, 72), (67, 70, 74, 77)
CHORDS = [_F, _AM, _BB, _C, _F, _DM, _GM, _C, _DM, _AM, _BB, _F, _GM, _BB, _C, _C]

# The tune, bar by bar: (beat in the bar, MIDI note, length in beats).
_TUNE = [
    [(0, 72, 1.5), (1.5, 69, 0.5), (2, 72, 1), (3, 74, 1)],
    [(0, 76, 2), (2, 72, 1), (3, 69, 1)],
    [(0, 74, 1.5), (1.5, 72, 0.5), (2, 70, 1), (3, 74, 1)],
    [(0, 72, 3), (3, 67, 1)],
    [(0, 69, 1), (1, 72, 1), (2, 77, 1.5), (3.5, 76, 0.5)],
    [(0, 74, 2), (2, 69, 1), (3, 72, 1)],
    [(0, 70, 1), (1, 74, 1), (2, 77, 1), (3, 74, 1)],
    [(0, 76, 2), (2, 72, 2)],
    [(0, 77, 1.5), (1.5, 76, 0.5), (2, 74, 1), (3, 72, 1)],
    [(0, 72, 1), (1, 76, 1), (2, 81, 2)],
    [(0, 79, 1), (1, 77, 1), (2, 74, 1), (3, 77, 1)],
    [(0, 76, 1.5), (1.5, 72, 0.5), (2, 69, 2)],
    [(0, 74, 1), (1, 70, 1), (2, 67, 1), (3, 70, 1)],
    [(0, 74, 2), (2, 77, 1), (3, 74, 1)],
    [(0, 72, 1), (1, 74, 0.5), (1.5, 72, 0.5), (2, 70, 1), (3, 67, 1)],
    [(0, 64, 2), (2, 67, 1), (3, 70, 1)],
]
MELODY = [(4 * bar + beat, midi, length) for bar, notes in enumerate(_TUNE) for beat, midi, length in notes]

# Soft off-beat chord tones under the tune: which tones of the bar's chord, one per half beat.
ARPEGGIO = [(0.5, 1), (1.5, 2), (2.5, 3), (3.5, 2)]
