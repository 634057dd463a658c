"""The README's Python example, taken from the README itself and run as it
says: from the repository's root after the set-up command's build. The root
is a scratch folder holding the example model and this build as its `build`
folder, so that the files the solve writes stay out of the source tree."""
import os
import shutil
import subprocess
from pathlib import Path

from conftest import env_path

ROOT = Path(__file__).resolve().parents[2]
SECTION = "## Using qarnpy from Python"
COMMAND_START = "PYTHONPATH=build/python /usr/bin/python3 - <<'EOF'"


def indented_blocks(text):
    """The code blocks of Markdown text (lines indented by four blanks), dedented."""
    blocks, block = [], None
    for line in text.splitlines():
        if line.startswith("    ") or (block is not None and not line.strip()):
            if block is None:
                block = []
                blocks.append(block)
            block.append(line[4:])
        else:
            block = None
    return ["\n".join(lines).strip("\n") + "\n" for lines in blocks]


def readme_example():
    """The command of the README's Python example and the output it promises."""
    section = (ROOT / "README.md").read_text().split(SECTION, 1)[1].split("\n## ", 1)[0]
    blocks = indented_blocks(section)
    starts = [i for i, block in enumerate(blocks) if block.startswith(COMMAND_START)]
    assert len(starts) == 1, "the README has one Python example"
    return blocks[starts[0]], blocks[starts[0] + 1]


def test_the_readme_python_example_runs_as_written_and_prints_what_it_says(tmp_path):
    command, promised = readme_example()
    models = tmp_path / "examples" / "models"
    models.mkdir(parents=True)
    shutil.copy(ROOT / "examples" / "models" / "transport.qrn", models)
    (tmp_path / "build").symlink_to(env_path("QARN_BUILD_DIR"), target_is_directory=True)
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    result = subprocess.run(["bash", "-c", command], cwd=tmp_path, env=env, capture_output=True,
                            text=True)
    assert (result.returncode, result.stderr) == (0, "")
    assert result.stdout == promised
    assert (models / "transport.nl").is_file() and (models / "transport.sol").is_file()
