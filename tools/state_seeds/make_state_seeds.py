#!/usr/bin/env python3
"""Writes the seed corpus for the saved-state fuzzer: a few well-formed blocks and a few that
each break one rule, so fuzzing starts both inside and just outside what the loader accepts.

Usage: make_state_seeds.py OUTPUT_DIR   (deterministic; re-running gives identical files)
"""
import os
import struct
import sys

DECLARATION = '<?xml version="1.0" encoding="UTF-8"?> '

# (id, default value text) in the order the plug-in saves them.
DEFAULTS = [
    ("ac30_drive_db", "0.0"), ("ac30_on", "1.0"), ("amp_mode", "1.0"), ("booster_mode", "2.0"),
    ("booster_on", "1.0"), ("drive_attenuation", "0.0"), ("enabled", "1.0"),
    ("eq_high_gain_db", "0.0"), ("eq_high_mid_freq", "1.0"), ("eq_high_mid_gain_db", "0.0"),
    ("eq_low_gain_db", "0.0"), ("eq_low_mid_freq", "1.0"), ("eq_low_mid_gain_db", "0.0"),
    ("eq_position", "3.0"), ("input_attenuation", "0.0"), ("input_level_db", "0.0"),
    ("output_db", "0.0"), ("output_stage_age", "1.0"), ("spatial_stereo", "0.0"),
    ("speaker_on", "1.0"), ("speaker_voice_l", "0.0"), ("speaker_voice_r", "0.0"),
    ("tb_output_db", "0.0"),
]

# A setting away from the default for every parameter.
NON_DEFAULTS = {
    "ac30_drive_db": "-19.5", "ac30_on": "0.0", "amp_mode": "0.0", "booster_mode": "1.0",
    "booster_on": "0.0", "drive_attenuation": "1.0", "enabled": "0.0", "eq_high_gain_db": "11.5",
    "eq_high_mid_freq": "0.0", "eq_high_mid_gain_db": "-0.5", "eq_low_gain_db": "-11.5",
    "eq_low_mid_freq": "2.0", "eq_low_mid_gain_db": "6.0", "eq_position": "1.0",
    "input_attenuation": "2.0", "input_level_db": "-7.5", "output_db": "19.5",
    "output_stage_age": "0.37", "spatial_stereo": "1.0", "speaker_on": "0.0",
    "speaker_voice_l": "7.0", "speaker_voice_r": "4.0", "tb_output_db": "12.5",
}


def document(children, root="PARAMETERS", extra=""):
    body = "".join('<PARAM id="%s" value="%s"/>' % child for child in children)
    return DECLARATION + "<%s>%s%s</%s>" % (root, body, extra, root)


def block(text, length=None):
    data = text.encode("utf-8") if isinstance(text, str) else text
    if length is None:
        length = len(data)
    return b"VC2!" + struct.pack("<I", length) + data + b"\0"


def with_value(key, value):
    return [(k, value if k == key else v) for k, v in DEFAULTS]


def seeds():
    default_text = document(DEFAULTS)
    yield "default", block(default_text)
    yield "non_default", block(document([(k, NON_DEFAULTS[k]) for k, _ in DEFAULTS]))
    yield "output_out_of_range", block(document(with_value("output_db", "30")))
    yield "output_off_grid", block(document(with_value("output_db", "2.7")))
    yield "value_nan", block(document(with_value("tb_output_db", "nan")))
    yield "value_text", block(document(with_value("eq_position", "three")))
    yield "missing_child", block(document([c for c in DEFAULTS if c[0] != "spatial_stereo"]))
    yield "duplicate_child", block(document(DEFAULTS + [("output_db", "-12.0")]))
    yield "unknown_child", block(document(DEFAULTS, extra='<PARAM id="volume" value="1"/>'))
    yield "root_lower_case", block(document(DEFAULTS, root="parameters"))
    yield "nested", block(document(DEFAULTS, extra="<A><B><C/></B></A>"))
    yield "entities", block(document(DEFAULTS, extra='<NOTE text="&amp;&lt;&#x41;&#66;"/>'))
    yield "length_zero", block(default_text, length=0)
    yield "length_too_large", block(default_text, length=len(default_text) + 100)
    yield "cut_short", block(default_text[: len(default_text) // 2])
    yield "bad_utf8", block(default_text.encode("utf-8")[:-20] + b"\xc3" + default_text.encode("utf-8")[-19:])
    yield "wrong_magic", b"VC3!" + block(default_text)[4:]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
