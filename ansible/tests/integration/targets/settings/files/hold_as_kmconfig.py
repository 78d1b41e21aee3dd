# -*- coding: utf-8 -*-
# Copyright 2026 the kmconfig developers. All rights reserved.
"""Holds a settings file as kmconfig does while an operator has it open.

  python3 hold_as_kmconfig.py FOLDER NAME SECONDS READY RELEASED

kmconfig's hold is a write lock of an open file description (F_OFD_SETLK)
on the first two bytes of .NAME.lock beside the settings file NAME: the
settings lock's byte and kmconfig's mark. READY is made once the lock is
held, RELEASED just before it goes, SECONDS later, with the process.
"""

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import fcntl
import os
import struct
import sys
import time


def main():
    folder, name, seconds, ready, released = sys.argv[1:6]
    fd = os.open(os.path.join(folder, '.%s.lock' % name), os.O_WRONLY | os.O_CREAT, 0o600)
    # struct flock: l_type, l_whence, l_start, l_len, l_pid (0, as OFD locks
    # take it), as the C library lays it out.
    fcntl.fcntl(fd, fcntl.F_OFD_SETLK, struct.pack('hhqqi4x', fcntl.F_WRLCK, os.SEEK_SET, 0, 2, 0))
    with open(ready, 'w'):
        pass
    time.sleep(float(seconds))
    with open(released, 'w'):
        pass


if __name__ == '__main__':
    main()
