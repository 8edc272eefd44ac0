#!/usr/bin/env bash
# Time from process start to the first frame the game shows, read from the log line the engine writes
# when it presents its first frame ("First frame presented ..."), not from the process's exit.
#   in a window, under Xvfb with Mesa's software OpenGL driver, with the machine's own sound set-up
#   (no sound card here: the default output fails to open). Target: 100 ms. The line also gives the
#   CPU time used by then, which a busy machine inflates far less than the wall time.
# Then the Home menu left alone in the window for 600 frames: frames per second (at most the display's
# refresh) and the CPU time the process takes per second. Prints medians of the runs and the machine's
# load average beside them.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
chalice="${CHALICE:-$here/../../app/chalice}"
[[ -x "$chalice" ]] || { echo "startup_bench: $chalice not built" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "startup_bench: Xvfb is missing (Debian package xvfb)" >&2; exit 1; }
exec python3 - "$chalice" <<'PY'
import os, select, signal, statistics, subprocess, sys, tempfile, time

chalice = sys.argv[1]
runs = int(os.environ.get("CHALICE_BENCH_RUNS", "15"))
marker = "First frame presented"
work = tempfile.mkdtemp(prefix="chalice-startup-")

def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            sys.exit("startup_bench: Xvfb did not start")
        number += chunk
    os.close(read_fd)
    return xvfb, ":" + number.decode().strip()

def until_first_frame(args, env, timeout=20.0):
    """Milliseconds from launch to the first-frame log line, and the CPU milliseconds the line
    reports the process had used by then; the process is then stopped."""
    begin = time.monotonic()
    proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seen = None
    buffer = b""
    try:
        while seen is None and time.monotonic() - begin < timeout:
            ready, _, _ = select.select([proc.stderr], [], [], 0.5)
            if not ready:
                continue
            chunk = os.read(proc.stderr.fileno(), 65536)
            if not chunk:
                break
            buffer += chunk
            at = buffer.find(marker.encode())
            if at >= 0 and b"\n" in buffer[at:]:
                seen = (time.monotonic() - begin) * 1000.0
                line = buffer[at:buffer.index(b"\n", at)].decode()
                cpu = float(line.split(", ")[-1].split(" ms of CPU")[0])
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    if seen is None:
        sys.exit("startup_bench: no \"%s\" line from %s\n%s" % (marker, " ".join(args), buffer.decode(errors="replace")[-2000:]))
    return seen, cpu

def idle_in_home(env, frames=600):
    """Frames per second and CPU seconds per second with the Home menu left alone in the window."""
    a, b = os.path.join(work, "idle_a.png"), os.path.join(work, "idle_b.png")
    for shot in (a, b):
        if os.path.exists(shot):
            os.remove(shot)
    script = os.path.join(work, "idle.txt")
    with open(script, "w") as f:
        f.write("wait 3\nscreenshot %s\nframes %d\nscreenshot %s\nwait 1\nquit\n" % (a, frames, b))
    proc = subprocess.Popen([chalice, "--data-dir", os.path.join(work, "idle-data"), "--scene", "1 Home",
                             "--script", script], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    def cpu():
        with open("/proc/%d/stat" % proc.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    def wait_for(path):
        deadline = time.monotonic() + 60
        while not os.path.exists(path):
            if time.monotonic() > deadline or proc.poll() is not None:
                sys.exit("startup_bench: the idle run did not reach its screenshot %s" % path)
            time.sleep(0.005)
        return cpu()
    try:
        cpu_a = wait_for(a)
        cpu_b = wait_for(b)
    finally:
        proc.wait(timeout=30)
    seconds = os.stat(b).st_mtime - os.stat(a).st_mtime
    return frames / seconds, (cpu_b - cpu_a) / seconds

xvfb, display = start_xvfb()
try:
    window_env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1")
    window_env.pop("WAYLAND_DISPLAY", None)
    for name in ("SDL_VIDEODRIVER", "SDL_AUDIODRIVER"):
        window_env.pop(name, None)
    window_args = [chalice, "--data-dir", os.path.join(work, "window-data")]
    until_first_frame(window_args, window_env) # warms the file cache and Mesa's shader cache
    window = [until_first_frame(window_args, window_env) for _ in range(runs)]
    idle = [idle_in_home(window_env) for _ in range(3)]
    bare = []
    for _ in range(runs):
        begin = time.monotonic()
        subprocess.run(["/bin/true"])
        bare.append((time.monotonic() - begin) * 1000.0)
finally:
    xvfb.terminate()
    xvfb.wait()

load = os.getloadavg()
wall = [w for w, _ in window]
print("first frame in a window (Xvfb, software GL): %.1f ms; target <= 100 ms (%.0f ms of CPU by then)"
      % (statistics.median(wall), statistics.median(c for _, c in window)))
print("  medians of %d runs; window min %.1f ms, max %.1f ms; bare process start %.1f ms; load average %.1f on %d cores"
      % (runs, min(wall), max(wall), statistics.median(bare), load[0], os.cpu_count()))
fps = statistics.median(f for f, _ in idle)
cpu = statistics.median(c for _, c in idle)
print("idle in Home (window, software GL): %.1f frames/s, target <= the display's refresh (60 Hz under Xvfb); "
      "CPU %.0f ms per second (%.0f %% of a core)" % (fps, cpu * 1000, cpu * 100))
PY
