#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright 2026 the kmconfig developers. All rights reserved.

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
module: settings_info
short_description: Read every KOVA-MAXI setting of a shop's KM.CNF
version_added: "2.8.0"
description:
  - Reads the 59 settings of a KOVA-MAXI installation with C(kmcnf show --json) on the managed
    host and returns them by name. Changes nothing, also while kmconfig has the settings open.
options:
  path:
    description:
      - The folder that holds C(KM.CNF), or a settings file of another name.
    type: path
    required: true
  kmcnf:
    description:
      - The kmcnf program to run, a name looked up on the PATH or a path.
    type: str
    default: kmcnf
attributes:
  check_mode:
    description: Reads as in a normal run; it never writes.
    support: full
  diff_mode:
    description: Nothing to show; it never changes anything.
    support: none
  platform:
    description: Linux hosts with the kmconfig package installed.
    platforms: posix
    support: full
notes:
  - The managed host needs the kmconfig package (it brings kmcnf) and Python 3 for Ansible.
requirements:
  - kmcnf 2.8.0 or later on the managed host
seealso:
  - module: kova.maxi.settings
author:
  - the kmconfig developers
'''

EXAMPLES = r'''
- name: Read the shop's settings
  kova.maxi.settings_info:
    path: /srv/kova
  register: shop

- name: The new tax rate has reached the shop
  ansible.builtin.assert:
    that: shop.settings['tax-rate'] == '.0625'
'''

RETURN = r'''
settings:
  description: Every setting of the file by name, in slot order, each value as stored.
  returned: success
  type: dict
  sample: {"category-1": "HARDWARE", "tax-rate": ".05", "letterhead": "YES"}
file:
  description: The settings file that was read.
  returned: always
  type: str
  sample: /srv/kova/KM.CNF
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kova.maxi.plugins.module_utils.kmcnf import (
    kmcnf_command, parse_report, run_kmcnf, settings_file)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            path=dict(type='path', required=True),
            kmcnf=dict(type='str', default='kmcnf'),
        ),
        supports_check_mode=True,
    )
    file = settings_file(module.params['path'])
    command = [kmcnf_command(module, module.params['kmcnf']), '-f', file, 'show', '--json']
    rc, out, err = run_kmcnf(module, command)
    if rc != 0:
        module.fail_json(msg='kmcnf: %s' % (err.strip() or 'exit status %d' % rc),
                         rc=rc, stderr=err, file=file)
    module.exit_json(changed=False, settings=parse_report(module, command, rc, out, err),
                     file=file)


if __name__ == '__main__':
    main()
