"""Reads Google Benchmark JSON on stdin and prints each figure beside its baseline."""
import json
import sys

runs = {b["name"]: b for b in json.load(sys.stdin)["benchmarks"] if b.get("run_type") == "iteration"}
for name, b in runs.items():
    if name.endswith("_Baseline") or "_Baseline/" in name:
        continue
    base_name = name.replace("/", "_Baseline/", 1) if "/" in name else name + "_Baseline"
    base = runs.get(base_name) or runs.get(name + "_Baseline")
    counters = "".join(
        "  %s=%.3g" % (k, v) for k, v in b.items()
        if isinstance(v, (int, float)) and (k.startswith("ratio") or k.endswith("ratio") or k.endswith("_bytes")))
    line = "%-50s %12.1f %s" % (name, b["real_time"], b["time_unit"])
    if base:
        line += "  ratio %6.2fx" % (b["real_time"] / base["real_time"])
    print(line + counters)
