"""Models made on threads that come and go leave no memory behind."""
import os
import threading

import qarnpy as qp


def resident_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def model_on_a_thread_of_its_own():
    def build():
        qp.QARN("m").eval("param p{i in 1..20000} := i;")

    thread = threading.Thread(target=build)
    thread.start()
    thread.join()


def test_threads_that_end_leave_no_memory_behind():
    # The first threads leave the memory that later ones use again.
    for _ in range(20):
        model_on_a_thread_of_its_own()
    before = resident_bytes()
    for _ in range(300):
        model_on_a_thread_of_its_own()
    grown = resident_bytes() - before
    assert grown < 16 << 20, f"300 threads left {grown >> 20} MiB behind"
