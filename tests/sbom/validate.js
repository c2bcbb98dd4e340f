// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Validates a CycloneDX 1.5 JSON bill of materials against CycloneDX's strict schema,
// with CycloneDX's own library. Usage: node validate.js BOM.json
'use strict';
const fs = require('fs');
const { Validation, Spec } = require('@cyclonedx/cyclonedx-library');

const text = fs.readFileSync(process.argv[2], 'utf8');
new Validation.JsonStrictValidator(Spec.Version.v1dot5).validate(text).then(
  (errors) => {
    if (errors !== null) {
      console.error(JSON.stringify(errors, null, 2));
      process.exit(1);
    }
    console.log(`${process.argv[2]}: a valid CycloneDX 1.5 bill of materials`);
  },
  (failure) => {
    console.error(failure);
    process.exit(1);
  });
