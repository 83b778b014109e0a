<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>url</name>
    <message>
        <source>&lt;a href=&quot;https://www.brantel.com&quot;&gt;www.brantel.com&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;https://www.brantel.com&quot;&gt;www.brantel.com&lt;/a&gt;</translation>
    </message>
</context>
<context>
    <name>def</name>
    <message>
        <source>2D Views</source>
        <translation>2D Views</translation>
    </message>
    <message>
        <source>3D Views</source>
        <translation>3D Views</translation>
    </message>
    <message>
        <source>About Tessaro</source>
        <translation>About Tessaro</translation>
    </message>
    <message>
        <source>Actual</source>
        <translation>Actual</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Add to queue from local file</source>
        <translation>Add to queue from local file</translation>
    </message>
    <message>
        <source>Add Model</source>
        <translation>Add Model</translation>
    </message>
    <message>
        <source>Add Notes</source>
        <translation>Add Notes</translation>
    </message>
    <message>
        <source>Nothing was moved: this layout would leave fewer models on the tray than stand on it now.</source>
        <translation>Nothing was moved: this layout would leave fewer models on the tray than stand on it now.</translation>
    </message>
    <message>
        <source>Send to Printer</source>
        <translation>Send to Printer</translation>
    </message>
    <message>
        <source>Add tray</source>
        <translation>Add tray</translation>
    </message>
    <message>
        <source>All Models</source>
        <translation>All Models</translation>
    </message>
    <message>
        <source>Defect Detection</source>
        <translation>Defect Detection</translation>
    </message>
    <message>
        <source>Tessaro</source>
        <translation>Tessaro</translation>
    </message>
    <message>
        <source>Copyright © Brantel. All rights reserved.</source>
        <translation>Copyright © Brantel. All rights reserved.</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Apply Configuration</source>
        <translation>Apply Configuration</translation>
    </message>
    <message>
        <source>Array</source>
        <translation>Array</translation>
    </message>
    <message>
        <source>Assembled</source>
        <translation>Assembled</translation>
    </message>
    <message>
        <source>AssignIP</source>
        <translation>AssignIP</translation>
    </message>
    <message>
        <source>Auto check newly-imported model</source>
        <translation>Auto check newly-imported model</translation>
    </message>
    <message>
        <source>Auto layout newly-imported model</source>
        <translation>Auto layout newly-imported model</translation>
    </message>
    <message>
        <source>Auto Layout</source>
        <translation>Auto Layout</translation>
    </message>
    <message>
        <source>Only Layout Selected Model</source>
        <translation>Only Layout Selected Model</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>Back View</translation>
    </message>
    <message>
        <source>Bits</source>
        <translation>Bits</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>Bottom View</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Cancel Default</source>
        <translation>Cancel Default</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centimeters</translation>
    </message>
    <message>
        <source>ChangeLogs</source>
        <translation>ChangeLogs</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Check for Updates</translation>
    </message>
    <message>
        <source>Check for Updates after start up</source>
        <translation>Check for Updates after start up</translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation>Checking for Updates...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation>Clear recent files</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Default color</source>
        <translation>Default color</translation>
    </message>
    <message>
        <source>Colorful Line</source>
        <translation>Colorful Line</translation>
    </message>
    <message>
        <source>Cone</source>
        <translation>Cone</translation>
    </message>
    <message>
        <source>Configure Shortcuts</source>
        <translation>Configure Shortcuts</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Connect Printer</source>
        <translation>Connect Printer</translation>
    </message>
    <message>
        <source>Cooling</source>
        <translation>Cooling</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Create new</source>
        <translation>Create new</translation>
    </message>
    <message>
        <source>Create Part</source>
        <translation>Create Part</translation>
    </message>
    <message>
        <source>Cuboid</source>
        <translation>Cuboid</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>Cylinder</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>Decimal Places</source>
        <translation>Decimal Places</translation>
    </message>
    <message>
        <source>0.x(1 decimal place)</source>
        <translation>0.x(1 decimal place)</translation>
    </message>
    <message>
        <source>0.xx(2 decimal places)</source>
        <translation>0.xx(2 decimal places)</translation>
    </message>
    <message>
        <source>0.xxx(3 decimal places)</source>
        <translation>0.xxx(3 decimal places)</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Density</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>Disassembled</source>
        <translation>Disassembled</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Don&apos;t show this message again</source>
        <translation>Don&apos;t show this message again</translation>
    </message>
    <message>
        <source>Downloading file...</source>
        <translation>Downloading file...</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Downloading log file...</source>
        <translation>Downloading log file...</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Create Estimate Report</source>
        <translation>Create Estimate Report</translation>
    </message>
    <message>
        <source>Slice Estimation</source>
        <translation>Slice Estimation</translation>
    </message>
    <message>
        <source>Slice Estimation...</source>
        <translation>Slice Estimation...</translation>
    </message>
    <message>
        <source>Estimated Print End Time</source>
        <translation>Estimated Print End Time</translation>
    </message>
    <message>
        <source>Estimated Print Time</source>
        <translation>Estimated Print Time</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>Extents</source>
        <translation>Extents</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favorites</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Fit to Models</source>
        <translation>Fit to Models</translation>
    </message>
    <message>
        <source>Fit to Tray</source>
        <translation>Fit to Tray</translation>
    </message>
    <message>
        <source>Fit to Selection</source>
        <translation>Fit to Selection</translation>
    </message>
    <message>
        <source>Fit Views</source>
        <translation>Fit Views</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Large</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Font Size</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Small</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>Front View</translation>
    </message>
    <message>
        <source>Detected Defect</source>
        <translation>Detected Defect</translation>
    </message>
    <message>
        <source>g</source>
        <translation>g</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Show Guided Tour</source>
        <translation>Show Guided Tour</translation>
    </message>
    <message>
        <source>Happen Count</source>
        <translation>Happen Count</translation>
    </message>
    <message>
        <source>h</source>
        <translation>h</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Product Link</source>
        <translation>Product Link</translation>
    </message>
    <message>
        <source>Hide Models</source>
        <translation>Hide Models</translation>
    </message>
    <message>
        <source>Home View</source>
        <translation>Home View</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Inches</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Surface</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Delta</source>
        <translation>Delta</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>MeshInfo</source>
        <translation>MeshInfo</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Models Infomation</source>
        <translation>Models Infomation</translation>
    </message>
    <message>
        <source>Models Count</source>
        <translation>Models Count</translation>
    </message>
    <message>
        <source>Point Count</source>
        <translation>Point Count</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>Dimensions</translation>
    </message>
    <message>
        <source>Input File Name</source>
        <translation>Input File Name</translation>
    </message>
    <message>
        <source>Printer Renaming</source>
        <translation>Printer Renaming</translation>
    </message>
    <message>
        <source>Installed Ink</source>
        <translation>Installed Ink</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Layers</translation>
    </message>
    <message>
        <source>Layer Height</source>
        <translation>Layer Height</translation>
    </message>
    <message>
        <source>Layout Method</source>
        <translation>Layout Method</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>Left View</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>Load File...</source>
        <translation>Load File...</translation>
    </message>
    <message>
        <source>Loading file</source>
        <translation>Loading file</translation>
    </message>
    <message>
        <source>Machine Material</source>
        <translation>Machine Material</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Material Box</source>
        <translation>Material Box</translation>
    </message>
    <message>
        <source>Material Density</source>
        <translation>Material Density</translation>
    </message>
    <message>
        <source>Material Type</source>
        <translation>Material Type</translation>
    </message>
    <message>
        <source>Meters</source>
        <translation>Meters</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimeters</translation>
    </message>
    <message>
        <source>Minimum Area</source>
        <translation>Minimum Area</translation>
    </message>
    <message>
        <source>Min Support Wrapping</source>
        <translation>Min Support Wrapping</translation>
    </message>
    <message>
        <source>Minimum Y</source>
        <translation>Minimum Y</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Mirror</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>Mirror X</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Mirror Y</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Mirror Z</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>Missing</translation>
    </message>
    <message>
        <source>Model Name</source>
        <translation>Model Name</translation>
    </message>
    <message>
        <source>Model Selection</source>
        <translation>Model Selection</translation>
    </message>
    <message>
        <source>Model Views</source>
        <translation>Model Views</translation>
    </message>
    <message>
        <source>Printer Volume</source>
        <translation>Printer Volume</translation>
    </message>
    <message>
        <source>Model Weight</source>
        <translation>Model Weight</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Move Down</translation>
    </message>
    <message>
        <source>Move to Top</source>
        <translation>Move to Top</translation>
    </message>
    <message>
        <source>Move to Tray</source>
        <translation>Move to Tray</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Move Up</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>New Project</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>Next Step</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>No Printing Task</source>
        <translation>No Printing Task</translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Not Connected</source>
        <translation>Not Connected</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>Not Installed</translation>
    </message>
    <message>
        <source>Not Selected</source>
        <translation>Not Selected</translation>
    </message>
    <message>
        <source>Not Ready</source>
        <translation>Not Ready</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Official Website</source>
        <translation>Official Website</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation>On Platform</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Open Faces</source>
        <translation>Open Faces</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>Option</translation>
    </message>
    <message>
        <source>Orthogonal</source>
        <translation>Orthogonal</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Color Preview</source>
        <translation>Color Preview</translation>
    </message>
    <message>
        <source>Out of date</source>
        <translation>Out of date</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Part List</source>
        <translation>Part List</translation>
    </message>
    <message>
        <source>Material Sum</source>
        <translation>Material Sum</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Pattern</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Perspective</translation>
    </message>
    <message>
        <source>Selected Models</source>
        <translation>Selected Models</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Point Cloud</translation>
    </message>
    <message>
        <source>Precision</source>
        <translation>Precision</translation>
    </message>
    <message>
        <source>Display Settings</source>
        <translation>Display Settings</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>General Settings</translation>
    </message>
    <message>
        <source>Privacy Settings</source>
        <translation>Privacy Settings</translation>
    </message>
    <message>
        <source>Shortcuts Settings</source>
        <translation>Shortcuts Settings</translation>
    </message>
    <message>
        <source>Units Contorls</source>
        <translation>Units Contorls</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Prev Step</source>
        <translation>Prev Step</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Print Aborted Time</source>
        <translation>Print Aborted Time</translation>
    </message>
    <message>
        <source>Print End Time</source>
        <translation>Print End Time</translation>
    </message>
    <message>
        <source>Print History</source>
        <translation>Print History</translation>
    </message>
    <message>
        <source>Print Date</source>
        <translation>Print Date</translation>
    </message>
    <message>
        <source>Print Progress</source>
        <translation>Print Progress</translation>
    </message>
    <message>
        <source>Print Queue</source>
        <translation>Print Queue</translation>
    </message>
    <message>
        <source>Print Start Time</source>
        <translation>Print Start Time</translation>
    </message>
    <message>
        <source>Print Time</source>
        <translation>Print Time</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Printer</translation>
    </message>
    <message>
        <source>Prism</source>
        <translation>Prism</translation>
    </message>
    <message>
        <source>Automatically send usage statistics to brantel</source>
        <translation>Automatically send usage statistics to brantel</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>r</source>
        <translation>r</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Remaining Print Time</source>
        <translation>Remaining Print Time</translation>
    </message>
    <message>
        <source>Remove From Group</source>
        <translation>Remove From Group</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Repair All Model</source>
        <translation>Repair All Model</translation>
    </message>
    <message>
        <source>Report Download</source>
        <translation>Report Download</translation>
    </message>
    <message>
        <source>Reprint</source>
        <translation>Reprint</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>Right View</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>Rounded Box</source>
        <translation>Rounded Box</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Save As...</translation>
    </message>
    <message>
        <source>Save Path</source>
        <translation>Save Path</translation>
    </message>
    <message>
        <source>Save Name</source>
        <translation>Save Name</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Save Project</translation>
    </message>
    <message>
        <source>Generate Report</source>
        <translation>Generate Report</translation>
    </message>
    <message>
        <source>Slice and Save</source>
        <translation>Slice and Save</translation>
    </message>
    <message>
        <source>Saving file</source>
        <translation>Saving file</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Scan for printers</source>
        <translation>Scan for printers</translation>
    </message>
    <message>
        <source>Search Keyword</source>
        <translation>Search Keyword</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Delete All Models</source>
        <translation>Delete All Models</translation>
    </message>
    <message>
        <source>Show All Models</source>
        <translation>Show All Models</translation>
    </message>
    <message>
        <source>Add Standard Models</source>
        <translation>Add Standard Models</translation>
    </message>
    <message>
        <source>Select a slice data directory</source>
        <translation>Select a slice data directory</translation>
    </message>
    <message>
        <source>Select a file for loading</source>
        <translation>Select a file for loading</translation>
    </message>
    <message>
        <source>Select a path for saving file</source>
        <translation>Select a path for saving file</translation>
    </message>
    <message>
        <source>Select Time</source>
        <translation>Select Time</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Selected</translation>
    </message>
    <message>
        <source>Self Intersections</source>
        <translation>Self Intersections</translation>
    </message>
    <message>
        <source>Streaming printing file...</source>
        <translation>Streaming printing file...</translation>
    </message>
    <message>
        <source>Set As Default</source>
        <translation>Set As Default</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>Set color</source>
        <translation>Set color</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Restore Defaults</translation>
    </message>
    <message>
        <source>Set Dimensions</source>
        <translation>Set Dimensions</translation>
    </message>
    <message>
        <source>Maximun</source>
        <translation>Maximun</translation>
    </message>
    <message>
        <source>Set Position</source>
        <translation>Set Position</translation>
    </message>
    <message>
        <source>Set Rotation</source>
        <translation>Set Rotation</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>SLC Display Precision</source>
        <translation>SLC Display Precision</translation>
    </message>
    <message>
        <source>Slice Layers</source>
        <translation>Slice Layers</translation>
    </message>
    <message>
        <source>Layer Number</source>
        <translation>Layer Number</translation>
    </message>
    <message>
        <source>Slicing models...</source>
        <translation>Slicing models...</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Texture</translation>
    </message>
    <message>
        <source>Space Between Models</source>
        <translation>Space Between Models</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Cube</source>
        <translation>Cube</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>Sphere</translation>
    </message>
    <message>
        <source>Perfume Bottle</source>
        <translation>Perfume Bottle</translation>
    </message>
    <message>
        <source>Palette Cone</source>
        <translation>Palette Cone</translation>
    </message>
    <message>
        <source>Start Estimate</source>
        <translation>Start Estimate</translation>
    </message>
    <message>
        <source>Start Search</source>
        <translation>Start Search</translation>
    </message>
    <message>
        <source>Structure Material</source>
        <translation>Structure Material</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Sum</source>
        <translation>Sum</translation>
    </message>
    <message>
        <source>Support Material Sum</source>
        <translation>Support Material Sum</translation>
    </message>
    <message>
        <source>Support Material</source>
        <translation>Support Material</translation>
    </message>
    <message>
        <source>Dark Theme</source>
        <translation>Dark Theme</translation>
    </message>
    <message>
        <source>Light Theme</source>
        <translation>Light Theme</translation>
    </message>
    <message>
        <source>UI Theme</source>
        <translation>UI Theme</translation>
    </message>
    <message>
        <source>Tint</source>
        <translation>Tint</translation>
    </message>
    <message>
        <source>to</source>
        <translation>to</translation>
    </message>
    <message>
        <source>tol</source>
        <translation>tol</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>Top View</translation>
    </message>
    <message>
        <source>Complete Tour</source>
        <translation>Complete Tour</translation>
    </message>
    <message>
        <source>Skip the tour</source>
        <translation>Skip the tour</translation>
    </message>
    <message>
        <source>Take a Tour</source>
        <translation>Take a Tour</translation>
    </message>
    <message>
        <source>Printer Ink Color</source>
        <translation>Printer Ink Color</translation>
    </message>
    <message>
        <source>Tray Name</source>
        <translation>Tray Name</translation>
    </message>
    <message>
        <source>Trays</source>
        <translation>Trays</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>Ungroup</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>Uniform Scaling</translation>
    </message>
    <message>
        <source>Display Units</source>
        <translation>Display Units</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>User Manual</translation>
    </message>
    <message>
        <source>Quick Start</source>
        <translation>Quick Start</translation>
    </message>
    <message>
        <source>Using</source>
        <translation>Using</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>View Faulty Model Only</source>
        <translation>View Faulty Model Only</translation>
    </message>
    <message>
        <source>View Tray</source>
        <translation>View Tray</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>White</source>
        <translation>White</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>X-Axis</source>
        <translation>X-Axis</translation>
    </message>
    <message>
        <source>X Scale Ratio</source>
        <translation>X Scale Ratio</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Y-Axis</source>
        <translation>Y-Axis</translation>
    </message>
    <message>
        <source>Y Scale Ratio</source>
        <translation>Y Scale Ratio</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>z</source>
        <translation>z</translation>
    </message>
    <message>
        <source>Z Scale Ratio</source>
        <translation>Z Scale Ratio</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Update Time</source>
        <translation>Update Time</translation>
    </message>
    <message>
        <source>Platform Information</source>
        <translation>Platform Information</translation>
    </message>
    <message>
        <source>Printer Type</source>
        <translation>Printer Type</translation>
    </message>
    <message>
        <source>Build Size</source>
        <translation>Build Size</translation>
    </message>
    <message>
        <source>Estimate Information</source>
        <translation>Estimate Information</translation>
    </message>
    <message>
        <source>Print Information</source>
        <translation>Print Information</translation>
    </message>
    <message>
        <source>Create Time</source>
        <translation>Create Time</translation>
    </message>
    <message>
        <source>Print Status</source>
        <translation>Print Status</translation>
    </message>
    <message>
        <source>Model Size</source>
        <translation>Model Size</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Background Color</translation>
    </message>
    <message>
        <source>CMYK Color Picker</source>
        <translation>CMYK Color Picker</translation>
    </message>
    <message>
        <source>Filling Material</source>
        <translation>Filling Material</translation>
    </message>
    <message>
        <source>Glossy</source>
        <translation>Glossy</translation>
    </message>
    <message>
        <source>Heavy</source>
        <translation>Heavy</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Matte</source>
        <translation>Matte</translation>
    </message>
    <message>
        <source>Model Colour</source>
        <translation>Model Colour</translation>
    </message>
    <message>
        <source>Color Selection(Default overlay texture)</source>
        <translation>Color Selection(Default overlay texture)</translation>
    </message>
    <message>
        <source>Override Texture</source>
        <translation>Override Texture</translation>
    </message>
    <message>
        <source>RGB Color Picker</source>
        <translation>RGB Color Picker</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Support Strength</source>
        <translation>Support Strength</translation>
    </message>
    <message>
        <source>Surface Effect</source>
        <translation>Surface Effect</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>%1 model has been selected from this tray (out of %2)</source>
        <translation>%1 model has been selected from this tray (out of %2)</translation>
    </message>
    <message>
        <source>Polishing Layer</source>
        <translation>Polishing Layer</translation>
    </message>
    <message>
        <source>Fix</source>
        <translation>Fix</translation>
    </message>
    <message>
        <source>Fix Model</source>
        <translation>Fix Model</translation>
    </message>
    <message>
        <source>Repairing model...</source>
        <translation>Repairing model...</translation>
    </message>
    <message>
        <source>Repair successful</source>
        <translation>Repair successful</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Inverted Normals</source>
        <translation>Inverted Normals</translation>
    </message>
    <message>
        <source>Bad Edges</source>
        <translation>Bad Edges</translation>
    </message>
    <message>
        <source>Bad Contours</source>
        <translation>Bad Contours</translation>
    </message>
    <message>
        <source>Near Bad Edges</source>
        <translation>Near Bad Edges</translation>
    </message>
    <message>
        <source>Holes</source>
        <translation>Holes</translation>
    </message>
    <message>
        <source>Shells</source>
        <translation>Shells</translation>
    </message>
    <message>
        <source>Overlapped Triangles</source>
        <translation>Overlapped Triangles</translation>
    </message>
    <message>
        <source>Intersected Triangles</source>
        <translation>Intersected Triangles</translation>
    </message>
    <message>
        <source>Abort Print</source>
        <translation>Abort Print</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Customer Usage</source>
        <translation>Customer Usage</translation>
    </message>
    <message>
        <source>Device Camera</source>
        <translation>Device Camera</translation>
    </message>
    <message>
        <source>Printer Status</source>
        <translation>Printer Status</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Firmware Version</translation>
    </message>
    <message>
        <source>Mac Address</source>
        <translation>Mac Address</translation>
    </message>
    <message>
        <source>Model Material Comsumption</source>
        <translation>Model Material Comsumption</translation>
    </message>
    <message>
        <source>Pause Print</source>
        <translation>Pause Print</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Total Printed Layer</source>
        <translation>Total Printed Layer</translation>
    </message>
    <message>
        <source>Printer Error</source>
        <translation>Printer Error</translation>
    </message>
    <message>
        <source>Printer Information</source>
        <translation>Printer Information</translation>
    </message>
    <message>
        <source>Printer Total Time</source>
        <translation>Printer Total Time</translation>
    </message>
    <message>
        <source>Printing Total Time</source>
        <translation>Printing Total Time</translation>
    </message>
    <message>
        <source>Remaining Memory</source>
        <translation>Remaining Memory</translation>
    </message>
    <message>
        <source>Restart Last Time</source>
        <translation>Restart Last Time</translation>
    </message>
    <message>
        <source>Software License</source>
        <translation>Software License</translation>
    </message>
    <message>
        <source>Support Material Comsumption</source>
        <translation>Support Material Comsumption</translation>
    </message>
    <message>
        <source>Ui Version</source>
        <translation>Ui Version</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Initialize failed(No device)!</source>
        <translation>Initialize failed(No device)!</translation>
    </message>
    <message>
        <source>Are you sure to pause printing?</source>
        <translation>Are you sure to pause printing?</translation>
    </message>
    <message>
        <source>Are you sure to abort printing?</source>
        <translation>Are you sure to abort printing?</translation>
    </message>
    <message>
        <source>Get task details failed!</source>
        <translation>Get task details failed!</translation>
    </message>
    <message>
        <source>Query task name failed!</source>
        <translation>Query task name failed!</translation>
    </message>
    <message>
        <source>Printing has been paused, please check at the printer!</source>
        <translation>Printing has been paused, please check at the printer!</translation>
    </message>
    <message>
        <source>System Prompt</source>
        <translation>System Prompt</translation>
    </message>
    <message>
        <source>View model defects</source>
        <translation>View model defects</translation>
    </message>
    <message>
        <source>Some models have defects, which may cause printing issues.</source>
        <translation>Some models have defects, which may cause printing issues.</translation>
    </message>
    <message>
        <source>Model Overlap</source>
        <translation>Model Overlap</translation>
    </message>
    <message>
        <source>Models overlap! Unable to print. Please adjust the models and try again!</source>
        <translation>Models overlap! Unable to print. Please adjust the models and try again!</translation>
    </message>
    <message>
        <source>Model Out of Frame</source>
        <translation>Model Out of Frame</translation>
    </message>
    <message>
        <source>model out of platform frame!</source>
        <translation>model out of platform frame!</translation>
    </message>
    <message>
        <source>Ink Information</source>
        <translation>Ink Information</translation>
    </message>
    <message>
        <source>Insufficient ink(%1) remaining, unable to print, please refill ink and try again!</source>
        <translation>Insufficient ink(%1) remaining, unable to print, please refill ink and try again!</translation>
    </message>
    <message>
        <source>Ink(%1) level detection failed, please check if it is installed correctly!</source>
        <translation>Ink(%1) level detection failed, please check if it is installed correctly!</translation>
    </message>
    <message>
        <source>Ink(%1) temperature abnormal, unable to print, please check and try again!</source>
        <translation>Ink(%1) temperature abnormal, unable to print, please check and try again!</translation>
    </message>
    <message>
        <source>Show ink details</source>
        <translation>Show ink details</translation>
    </message>
    <message>
        <source>Detection Item</source>
        <translation>Detection Item</translation>
    </message>
    <message>
        <source>Total faces</source>
        <translation>Total faces</translation>
    </message>
    <message>
        <source>The newly-imported models has defects!Do you want to check out?</source>
        <translation>The newly-imported models has defects!Do you want to check out?</translation>
    </message>
    <message>
        <source>Base Selection</source>
        <translation>Base Selection</translation>
    </message>
    <message>
        <source>Max Plane</source>
        <translation>Max Plane</translation>
    </message>
    <message>
        <source>Manual Base Selection</source>
        <translation>Manual Base Selection</translation>
    </message>
    <message>
        <source>Only the base selection of a single model part is supported.
Cannot support base selection for multiple model parts or group models.</source>
        <translation>Only the base selection of a single model part is supported.
Cannot support base selection for multiple model parts or group models.</translation>
    </message>
    <message>
        <source>Printer Connected</source>
        <translation>Printer Connected</translation>
    </message>
    <message>
        <source>Printer Disconnected</source>
        <translation>Printer Disconnected</translation>
    </message>
    <message>
        <source>Printer Name</source>
        <translation>Printer Name</translation>
    </message>
    <message>
        <source>Printer IP</source>
        <translation>Printer IP</translation>
    </message>
    <message>
        <source>Ink Type</source>
        <translation>Ink Type</translation>
    </message>
    <message>
        <source>Style Volumn</source>
        <translation>Style Volumn</translation>
    </message>
    <message>
        <source>Slice Estimation Information</source>
        <translation>Slice Estimation Information</translation>
    </message>
    <message>
        <source>Task Details</source>
        <translation>Task Details</translation>
    </message>
    <message>
        <source>Task Name</source>
        <translation>Task Name</translation>
    </message>
    <message>
        <source>Submit Time</source>
        <translation>Submit Time</translation>
    </message>
    <message>
        <source>Open All</source>
        <translation>Open All</translation>
    </message>
    <message>
        <source>Partially Open</source>
        <translation>Partially Open</translation>
    </message>
    <message>
        <source>Print Time Duration</source>
        <translation>Print Time Duration</translation>
    </message>
    <message>
        <source>Estimate Time Duration</source>
        <translation>Estimate Time Duration</translation>
    </message>
    <message>
        <source>Print Layers</source>
        <translation>Print Layers</translation>
    </message>
    <message>
        <source>Model Information</source>
        <translation>Model Information</translation>
    </message>
    <message>
        <source>Print Size</source>
        <translation>Print Size</translation>
    </message>
    <message>
        <source>Ink Estimate Usage</source>
        <translation>Ink Estimate Usage</translation>
    </message>
    <message>
        <source>Ink Usage</source>
        <translation>Ink Usage</translation>
    </message>
    <message>
        <source>Ink Name</source>
        <translation>Ink Name</translation>
    </message>
    <message>
        <source>Usage</source>
        <translation>Usage</translation>
    </message>
    <message>
        <source>Total Ink Usage</source>
        <translation>Total Ink Usage</translation>
    </message>
    <message>
        <source>Estimate Total Ink Usage</source>
        <translation>Estimate Total Ink Usage</translation>
    </message>
    <message>
        <source>There is currently no print data available!</source>
        <translation>There is currently no print data available!</translation>
    </message>
    <message>
        <source>No progress</source>
        <translation>No progress</translation>
    </message>
    <message>
        <source>Print Task Overview</source>
        <translation>Print Task Overview</translation>
    </message>
    <message>
        <source>Ink Remaining</source>
        <translation>Ink Remaining</translation>
    </message>
    <message>
        <source>The task name is invalid!</source>
        <translation>The task name is invalid!</translation>
    </message>
    <message>
        <source>Abnormal printer connection!</source>
        <translation>Abnormal printer connection!</translation>
    </message>
    <message>
        <source>Print Mode</source>
        <translation>Print Mode</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>Standard Mode</translation>
    </message>
    <message>
        <source>Transparent Mode</source>
        <translation>Transparent Mode</translation>
    </message>
    <message>
        <source>Please enter task name!</source>
        <translation>Please enter task name!</translation>
    </message>
    <message>
        <source>Please select the save path!</source>
        <translation>Please select the save path!</translation>
    </message>
    <message>
        <source>Please select model first!</source>
        <translation>Please select model first!</translation>
    </message>
    <message>
        <source>Please load the model first!</source>
        <translation>Please load the model first!</translation>
    </message>
    <message>
        <source>There are models with too small volume that may cause slicing or printing failures. continue?</source>
        <translation>There are models with too small volume that may cause slicing or printing failures. continue?</translation>
    </message>
    <message>
        <source>There are models with too small volume that cannot be sliced or printed. Please adjust the models!</source>
        <translation>There are models with too small volume that cannot be sliced or printed. Please adjust the models!</translation>
    </message>
    <message>
        <source>Auto detect the defects of newly-imported models</source>
        <translation>Auto detect the defects of newly-imported models</translation>
    </message>
    <message>
        <source>The current printer is in use and cannot be connected. Please disconnect the printer first!</source>
        <translation>The current printer is in use and cannot be connected. Please disconnect the printer first!</translation>
    </message>
    <message>
        <source>The task has been paused. Please check on the printer and restart the task!</source>
        <translation>The task has been paused. Please check on the printer and restart the task!</translation>
    </message>
    <message>
        <source>Paused task failed!</source>
        <translation>Paused task failed!</translation>
    </message>
    <message>
        <source>The task has been aborted!</source>
        <translation>The task has been aborted!</translation>
    </message>
    <message>
        <source>Aborted task failed!</source>
        <translation>Aborted task failed!</translation>
    </message>
    <message>
        <source>Slicing and sending...</source>
        <translation>Slicing and sending...</translation>
    </message>
    <message>
        <source>Detecting model defects...</source>
        <translation>Detecting model defects...</translation>
    </message>
    <message>
        <source>Ink</source>
        <translation>Ink</translation>
    </message>
    <message>
        <source>Layer data is empty!</source>
        <translation>Layer data is empty!</translation>
    </message>
    <message>
        <source>Compress slice data %1 failed!</source>
        <translation>Compress slice data %1 failed!</translation>
    </message>
    <message>
        <source>All your printers</source>
        <translation>All your printers</translation>
    </message>
    <message>
        <source>Tools for optimizing prints</source>
        <translation>Tools for optimizing prints</translation>
    </message>
    <message>
        <source>Organizing your project</source>
        <translation>Organizing your project</translation>
    </message>
    <message>
        <source>Validate before printing</source>
        <translation>Validate before printing</translation>
    </message>
    <message>
        <source>Welcome to Tessaro</source>
        <translation>Welcome to Tessaro</translation>
    </message>
    <message>
        <source>Your local and remote printers appear in the printer menu.See which printers are available, their progress, material levels, job queues and even the camera feed if available.</source>
        <translation>Your local and remote printers appear in the printer menu.See which printers are available, their progress, material levels, job queues and even the camera feed if available.</translation>
    </message>
    <message>
        <source>Tessaro is powerful &amp; easy-to-use 3D printing software for professional CAD users.</source>
        <translation>Tessaro is powerful &amp; easy-to-use 3D printing software for professional CAD users.</translation>
    </message>
    <message>
        <source>Optimize your tray arrangements, assign material properties, move, rotate, and scale models using these tools.</source>
        <translation>Optimize your tray arrangements, assign material properties, move, rotate, and scale models using these tools.</translation>
    </message>
    <message>
        <source>The project panel lets you manage 3D files you insert and gives an overview of your print trays.</source>
        <translation>The project panel lets you manage 3D files you insert and gives an overview of your print trays.</translation>
    </message>
    <message>
        <source>Tessaro automatically arranges your model onto trays to save your time.</source>
        <translation>Tessaro automatically arranges your model onto trays to save your time.</translation>
    </message>
    <message>
        <source>Directly prepare and print CAD files to a range of professional Brantel 3D printers.</source>
        <translation>Directly prepare and print CAD files to a range of professional Brantel 3D printers.</translation>
    </message>
    <message>
        <source>Load, filter, and export the printer history for your local printers.</source>
        <translation>Load, filter, and export the printer history for your local printers.</translation>
    </message>
    <message>
        <source>Efficiently schedule and monitor print jobs for multiple printers.</source>
        <translation>Efficiently schedule and monitor print jobs for multiple printers.</translation>
    </message>
    <message>
        <source>View models let you view the exact toolpaths of your prints and repair any mesh issues whit your models.</source>
        <translation>View models let you view the exact toolpaths of your prints and repair any mesh issues whit your models.</translation>
    </message>
    <message>
        <source>Array selected models.</source>
        <translation>Array selected models.</translation>
    </message>
    <message>
        <source>Automatically layout selected models.</source>
        <translation>Automatically layout selected models.</translation>
    </message>
    <message>
        <source>Create simple parts based on parameters.</source>
        <translation>Create simple parts based on parameters.</translation>
    </message>
    <message>
        <source>Select and mirror models.</source>
        <translation>Select and mirror models.</translation>
    </message>
    <message>
        <source>Select models and change their positions.</source>
        <translation>Select models and change their positions.</translation>
    </message>
    <message>
        <source>Select models and change rotate angle.</source>
        <translation>Select models and change rotate angle.</translation>
    </message>
    <message>
        <source>Select models and set scale size.</source>
        <translation>Select models and set scale size.</translation>
    </message>
    <message>
        <source>Directory name for slicing data</source>
        <translation>Directory name for slicing data</translation>
    </message>
    <message>
        <source>Set up modeling styles. You can add styles and modify parameters.</source>
        <translation>Set up modeling styles. You can add styles and modify parameters.</translation>
    </message>
    <message>
        <source>Printer connection is required for slicing functions</source>
        <translation>Printer connection is required for slicing functions</translation>
    </message>
    <message>
        <source>The optimized algorithm can now slice even partially defective models,
allowing printable models to proceed without external repairs.</source>
        <translation>The optimized algorithm can now slice even partially defective models,
allowing printable models to proceed without external repairs.</translation>
    </message>
    <message>
        <source>Somthing went wrong during auto layout models!</source>
        <translation>Somthing went wrong during auto layout models!</translation>
    </message>
    <message>
        <source>An error occurred while accessing the server.</source>
        <translation>An error occurred while accessing the server.</translation>
    </message>
    <message>
        <source>Model checking task is in progress, do you want to abort it?</source>
        <translation>Model checking task is in progress, do you want to abort it?</translation>
    </message>
    <message>
        <source>Saving file task is in progress, do you want to abort it?</source>
        <translation>Saving file task is in progress, do you want to abort it?</translation>
    </message>
    <message>
        <source>Send file task is in progress, do you want to abort it?</source>
        <translation>Send file task is in progress, do you want to abort it?</translation>
    </message>
    <message>
        <source>Slice task is in progress, do you want to abort it?</source>
        <translation>Slice task is in progress, do you want to abort it?</translation>
    </message>
    <message>
        <source>Slice estimation is in progress. Are you sure you want to abort it?</source>
        <translation>Slice estimation is in progress. Are you sure you want to abort it?</translation>
    </message>
    <message>
        <source>The file %1 already exists. Do you want to overwrite it?</source>
        <translation>The file %1 already exists. Do you want to overwrite it?</translation>
    </message>
    <message>
        <source>Connect failed!</source>
        <translation>Connect failed!</translation>
    </message>
    <message>
        <source>Network error!</source>
        <translation>Network error!</translation>
    </message>
    <message>
        <source>Do you want to check newly-imported models?</source>
        <translation>Do you want to check newly-imported models?</translation>
    </message>
    <message>
        <source>Something went wrong during download file!</source>
        <translation>Something went wrong during download file!</translation>
    </message>
    <message>
        <source>The config file is saved!</source>
        <translation>The config file is saved!</translation>
    </message>
    <message>
        <source>The config file is loaded!</source>
        <translation>The config file is loaded!</translation>
    </message>
    <message>
        <source>The task name is overlap with printing task,please rename it before upload!</source>
        <translation>The task name is overlap with printing task,please rename it before upload!</translation>
    </message>
    <message>
        <source>The file name is too long.</source>
        <translation>The file name is too long.</translation>
    </message>
    <message>
        <source>Fix model failed!</source>
        <translation>Fix model failed!</translation>
    </message>
    <message>
        <source>Please input color notes</source>
        <translation>Please input color notes</translation>
    </message>
    <message>
        <source>Please input ip address</source>
        <translation>Please input ip address</translation>
    </message>
    <message>
        <source>Please input new file name</source>
        <translation>Please input new file name</translation>
    </message>
    <message>
        <source>Please input new printer name</source>
        <translation>Please input new printer name</translation>
    </message>
    <message>
        <source>Please input slice file name</source>
        <translation>Please input slice file name</translation>
    </message>
    <message>
        <source>Load file failed</source>
        <translation>Load file failed</translation>
    </message>
    <message>
        <source>Not support open multiple files once a time, except that file type is STL or OBJ or 3MF or STP or STEP or PLY or FBX or GLB or GLTF or WRL .</source>
        <translation>Not support open multiple files once a time, except that file type is STL or OBJ or 3MF or STP or STEP or PLY or FBX or GLB or GLTF or WRL .</translation>
    </message>
    <message>
        <source>This model is off the platform, do you want to put it on the platform?</source>
        <translation>This model is off the platform, do you want to put it on the platform?</translation>
    </message>
    <message>
        <source>Models are off the platform, are you sure to continue slicing?</source>
        <translation>Models are off the platform, are you sure to continue slicing?</translation>
    </message>
    <message>
        <source>Over-heighted after adding raft, are you sure to continue slicing?</source>
        <translation>Over-heighted after adding raft, are you sure to continue slicing?</translation>
    </message>
    <message>
        <source>The adjusted model size (%1 x %2 x %3 mm) exceeds the build volume of 180 x 120 x 100 mm. Do you want to continue slicing?</source>
        <translation>The adjusted model size (%1 x %2 x %3 mm) exceeds the build volume of 180 x 120 x 100 mm. Do you want to continue slicing?</translation>
    </message>
    <message>
        <source>The total slice layer count (%1) exceeds the maximum of 14500 layers. Please adjust the models or slicing parameters!</source>
        <translation>The total slice layer count (%1) exceeds the maximum of 14500 layers. Please adjust the models or slicing parameters!</translation>
    </message>
    <message>
        <source>The printer was not found through the assigned ip address!</source>
        <translation>The printer was not found through the assigned ip address!</translation>
    </message>
    <message>
        <source>File missing or can&apos;t find any application to open the %1 file.</source>
        <translation>File missing or can&apos;t find any application to open the %1 file.</translation>
    </message>
    <message>
        <source>Please open maintenance page to check!</source>
        <translation>Please open maintenance page to check!</translation>
    </message>
    <message>
        <source>An error occurs when orienting models.</source>
        <translation>An error occurs when orienting models.</translation>
    </message>
    <message>
        <source>Out of memory!</source>
        <translation>Out of memory!</translation>
    </message>
    <message>
        <source>The path is invalid!</source>
        <translation>The path is invalid!</translation>
    </message>
    <message>
        <source>Printer is not ready!</source>
        <translation>Printer is not ready!</translation>
    </message>
    <message>
        <source>The file name is overlap with printer queue file,do you want to cover it?</source>
        <translation>The file name is overlap with printer queue file,do you want to cover it?</translation>
    </message>
    <message>
        <source>Save changes to this file before closing?</source>
        <translation>Save changes to this file before closing?</translation>
    </message>
    <message>
        <source>The radius can not be greater than half of X/Y!</source>
        <translation>The radius can not be greater than half of X/Y!</translation>
    </message>
    <message>
        <source>Save file failed</source>
        <translation>Save file failed</translation>
    </message>
    <message>
        <source>The save path already exists. Do you want to cotinue?</source>
        <translation>The save path already exists. Do you want to cotinue?</translation>
    </message>
    <message>
        <source>Report save succeed!</source>
        <translation>Report save succeed!</translation>
    </message>
    <message>
        <source>Report save failed!</source>
        <translation>Report save failed!</translation>
    </message>
    <message>
        <source>The model is flat or too small to print: it is thinner than 0.01 mm along one axis.</source>
        <translation>The model is flat or too small to print: it is thinner than 0.01 mm along one axis.</translation>
    </message>
    <message>
        <source>The metadata of %1 is malformed and was ignored; the model was loaded.</source>
        <translation>The metadata of %1 is malformed and was ignored; the model was loaded.</translation>
    </message>
    <message>
        <source>Sending Printing File Error</source>
        <translation>Sending Printing File Error</translation>
    </message>
    <message>
        <source>Sending sliced data aborted</source>
        <translation>Sending sliced data aborted</translation>
    </message>
    <message>
        <source>Sending sliced data completed!</source>
        <translation>Sending sliced data completed!</translation>
    </message>
    <message>
        <source>Slice data directory is not exists!</source>
        <translation>Slice data directory is not exists!</translation>
    </message>
    <message>
        <source>The tsk file is invalid!</source>
        <translation>The tsk file is invalid!</translation>
    </message>
    <message>
        <source>The task name is different from the tsk file!</source>
        <translation>The task name is different from the tsk file!</translation>
    </message>
    <message>
        <source>The number of slice files does not match the tsk files!</source>
        <translation>The number of slice files does not match the tsk files!</translation>
    </message>
    <message>
        <source>Failed to find slice layer data!</source>
        <translation>Failed to find slice layer data!</translation>
    </message>
    <message>
        <source>Insufficient remaining storage of the printer!</source>
        <translation>Insufficient remaining storage of the printer!</translation>
    </message>
    <message>
        <source>Failed to find file: %1!</source>
        <translation>Failed to find file: %1!</translation>
    </message>
    <message>
        <source>Shell extraction succeed!</source>
        <translation>Shell extraction succeed!</translation>
    </message>
    <message>
        <source>Shortcut conflict, please reset.</source>
        <translation>Shortcut conflict, please reset.</translation>
    </message>
    <message>
        <source>SLC display precision is modified. Valid for the new loaded SLC model.</source>
        <translation>SLC display precision is modified. Valid for the new loaded SLC model.</translation>
    </message>
    <message>
        <source>SLC model is not allow to slice!</source>
        <translation>SLC model is not allow to slice!</translation>
    </message>
    <message>
        <source>Slice aborted</source>
        <translation>Slice aborted</translation>
    </message>
    <message>
        <source>Slice finished!</source>
        <translation>Slice finished!</translation>
    </message>
    <message>
        <source>Slicing Error</source>
        <translation>Slicing Error</translation>
    </message>
    <message>
        <source>You are running the latest version of Tessaro.</source>
        <translation>You are running the latest version of Tessaro.</translation>
    </message>
    <message>
        <source>A new version of Tessaro is available, would you like to download?</source>
        <translation>A new version of Tessaro is available, would you like to download?</translation>
    </message>
    <message>
        <source>Would you like to disconnect the current connection and connect to %1?</source>
        <translation>Would you like to disconnect the current connection and connect to %1?</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>Unknown error!</translation>
    </message>
    <message>
        <source>The VGA card can only support old versions of OpenGL. You are suggested updating the driver so that it can support OpenGL 2.1 or above.</source>
        <translation>The VGA card can only support old versions of OpenGL. You are suggested updating the driver so that it can support OpenGL 2.1 or above.</translation>
    </message>
    <message>
        <source>Same tray name exists!</source>
        <translation>Same tray name exists!</translation>
    </message>
    <message>
        <source>The file is not exists!</source>
        <translation>The file is not exists!</translation>
    </message>
    <message>
        <source>open file failed</source>
        <translation>open file failed</translation>
    </message>
    <message>
        <source>read file failed</source>
        <translation>read file failed</translation>
    </message>
    <message>
        <source>reply error</source>
        <translation>reply error</translation>
    </message>
    <message>
        <source>timeout</source>
        <translation>timeout</translation>
    </message>
    <message>
        <source>machine disconnected</source>
        <translation>machine disconnected</translation>
    </message>
    <message>
        <source>memory empty</source>
        <translation>memory empty</translation>
    </message>
    <message>
        <source>load config failed</source>
        <translation>load config failed</translation>
    </message>
    <message>
        <source>load model failed</source>
        <translation>load model failed</translation>
    </message>
    <message>
        <source>parse option failed</source>
        <translation>parse option failed</translation>
    </message>
    <message>
        <source>convert cmyk failed</source>
        <translation>convert cmyk failed</translation>
    </message>
    <message>
        <source>save tzl file failed</source>
        <translation>save tzl file failed</translation>
    </message>
    <message>
        <source>Model Recommend</source>
        <translation>Model Recommend</translation>
    </message>
    <message>
        <source>Loading model recommendations...</source>
        <translation>Loading model recommendations...</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Loading page...</source>
        <translation>Loading page...</translation>
    </message>
    <message>
        <source>Preparing recommendations...</source>
        <translation>Preparing recommendations...</translation>
    </message>
    <message>
        <source>Unable to load model recommendations</source>
        <translation>Unable to load model recommendations</translation>
    </message>
    <message>
        <source>Please check your network connection and try again.</source>
        <translation>Please check your network connection and try again.</translation>
    </message>
    <message>
        <source>The page took too long to load. Please try again.</source>
        <translation>The page took too long to load. Please try again.</translation>
    </message>
    <message>
        <source>The page could not display its content. Please try again.</source>
        <translation>The page could not display its content. Please try again.</translation>
    </message>
    <message>
        <source>The page stopped unexpectedly. Please try again.</source>
        <translation>The page stopped unexpectedly. Please try again.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Download finished!Do you want to open folder?</source>
        <translation>Download finished!Do you want to open folder?</translation>
    </message>
    <message>
        <source>The downloaded model is empty!</source>
        <translation>The downloaded model is empty!</translation>
    </message>
    <message>
        <source>Download the recommended model file</source>
        <translation>Download the recommended model file</translation>
    </message>
    <message>
        <source>Network exception, please check the network and try again!</source>
        <translation>Network exception, please check the network and try again!</translation>
    </message>
    <message>
        <source>There are unfinished download tasks, please download and try again after completion!</source>
        <translation>There are unfinished download tasks, please download and try again after completion!</translation>
    </message>
    <message>
        <source>Display the model loading confirmation panel</source>
        <translation>Display the model loading confirmation panel</translation>
    </message>
    <message>
        <source>Surface Smoothness</source>
        <translation>Surface Smoothness</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>High</source>
        <translation>High</translation>
    </message>
    <message>
        <source>Model Loading Confirmation</source>
        <translation>Model Loading Confirmation</translation>
    </message>
    <message>
        <source>Do not show again</source>
        <translation>Do not show again</translation>
    </message>
    <message>
        <source>The model is located below the platform and cannot be sliced. Please adjust it and try again!</source>
        <translation>The model is located below the platform and cannot be sliced. Please adjust it and try again!</translation>
    </message>
    <message>
        <source>After printing, polish and oil the model to achieve the transparent appearance shown in the color preview.</source>
        <translation>After printing, polish and oil the model to achieve the transparent appearance shown in the color preview.</translation>
    </message>
    <message>
        <source>Click to select</source>
        <translation>Click to select</translation>
    </message>
    <message>
        <source>Color Selection</source>
        <translation>Color Selection</translation>
    </message>
    <message>
        <source>Colour you can hold, layer by layer.</source>
        <translation>Colour you can hold, layer by layer.</translation>
    </message>
    <message>
        <source>Compare before repair</source>
        <translation>Compare before repair</translation>
    </message>
    <message>
        <source>Confirm keeping repair results</source>
        <translation>Confirm keeping repair results</translation>
    </message>
    <message>
        <source>Continuing to repair other models will keep the current repair results.
Do you want to continue?</source>
        <translation>Continuing to repair other models will keep the current repair results.
Do you want to continue?</translation>
    </message>
    <message>
        <source>Degenerate faces %1; open shells %2; inconsistent shell windings %3; unreliable shells %4.</source>
        <translation>Degenerate faces %1; open shells %2; inconsistent shell windings %3; unreliable shells %4.</translation>
    </message>
    <message>
        <source>Detected defects</source>
        <translation>Detected defects</translation>
    </message>
    <message>
        <source>Detected defects (locations may be partial)</source>
        <translation>Detected defects (locations may be partial)</translation>
    </message>
    <message>
        <source>Distance inward from the model surface before support infill starts. Applies to the entire print task.</source>
        <translation>Distance inward from the model surface before support infill starts. Applies to the entire print task.</translation>
    </message>
    <message>
        <source>Hole repaired</source>
        <translation>Hole repaired</translation>
    </message>
    <message>
        <source>Initializing engine...</source>
        <translation>Initializing engine...</translation>
    </message>
    <message>
        <source>Keep repair results</source>
        <translation>Keep repair results</translation>
    </message>
    <message>
        <source>Keep repair results?</source>
        <translation>Keep repair results?</translation>
    </message>
    <message>
        <source>Layer data file %1 is empty, incomplete or damaged. Please slice again.</source>
        <translation>Layer data file %1 is empty, incomplete or damaged. Please slice again.</translation>
    </message>
    <message>
        <source>Log Level</source>
        <translation>Log Level</translation>
    </message>
    <message>
        <source>Model Repair Confirmation</source>
        <translation>Model Repair Confirmation</translation>
    </message>
    <message>
        <source>Models overlap! This group is disassembled and material ownership in the overlapping regions has not been assigned. Switch to assembled mode and set part priorities, or ungroup the models before printing.</source>
        <translation>Models overlap! This group is disassembled and material ownership in the overlapping regions has not been assigned. Switch to assembled mode and set part priorities, or ungroup the models before printing.</translation>
    </message>
    <message>
        <source>Pure Transparent Effect</source>
        <translation>Pure Transparent Effect</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Repair</translation>
    </message>
    <message>
        <source>Repair Selected Models</source>
        <translation>Repair Selected Models</translation>
    </message>
    <message>
        <source>Repair failed during: %1.</source>
        <translation>Repair failed during: %1.</translation>
    </message>
    <message>
        <source>Repair timed out. Reduce model complexity and try again.</source>
        <translation>Repair timed out. Reduce model complexity and try again.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>The disk is full.</translation>
    </message>
    <message>
        <source>The file could not be written: %1</source>
        <translation>The file could not be written: %1</translation>
    </message>
    <message>
        <source>Repair: %1 (%2 s)</source>
        <translation>Repair: %1 (%2 s)</translation>
    </message>
    <message>
        <source>Repaired mesh did not pass validation: reversed faces %1, holes %2, bad edges %3, intersections %4, overlaps %5.</source>
        <translation>Repaired mesh did not pass validation: reversed faces %1, holes %2, bad edges %3, intersections %4, overlaps %5.</translation>
    </message>
    <message>
        <source>Restore before repair</source>
        <translation>Restore before repair</translation>
    </message>
    <message>
        <source>Return to repaired</source>
        <translation>Return to repaired</translation>
    </message>
    <message>
        <source>Selected %1 model group(s) on this tray (%2 models total), with %3/%4 parts selected</source>
        <translation>Selected %1 model group(s) on this tray (%2 models total), with %3/%4 parts selected</translation>
    </message>
    <message>
        <source>Semi-transparent Effect</source>
        <translation>Semi-transparent Effect</translation>
    </message>
    <message>
        <source>Set this model to pure transparent effect?</source>
        <translation>Set this model to pure transparent effect?</translation>
    </message>
    <message>
        <source>Some shell directions could not be verified.</source>
        <translation>Some shell directions could not be verified.</translation>
    </message>
    <message>
        <source>Style name is invalid!</source>
        <translation>Style name is invalid!</translation>
    </message>
    <message>
        <source>Support Infill Start Depth</source>
        <translation>Support Infill Start Depth</translation>
    </message>
    <message>
        <source>Cancelling repair</source>
        <translation>Cancelling repair</translation>
    </message>
    <message>
        <source>Checking input</source>
        <translation>Checking input</translation>
    </message>
    <message>
        <source>Checking repaired model</source>
        <translation>Checking repaired model</translation>
    </message>
    <message>
        <source>Closing holes</source>
        <translation>Closing holes</translation>
    </message>
    <message>
        <source>Diagnostic Logs (*.zip)</source>
        <translation>Diagnostic Logs (*.zip)</translation>
    </message>
    <message>
        <source>Diagnostic logs exported.</source>
        <translation>Diagnostic logs exported.</translation>
    </message>
    <message>
        <source>Export Diagnostic Logs...</source>
        <translation>Export Diagnostic Logs...</translation>
    </message>
    <message>
        <source>Exporting diagnostic logs...</source>
        <translation>Exporting diagnostic logs...</translation>
    </message>
    <message>
        <source>Failed to export diagnostic logs: %1</source>
        <translation>Failed to export diagnostic logs: %1</translation>
    </message>
    <message>
        <source>Inspecting mesh</source>
        <translation>Inspecting mesh</translation>
    </message>
    <message>
        <source>Loading repaired mesh</source>
        <translation>Loading repaired mesh</translation>
    </message>
    <message>
        <source>Matching texture surfaces</source>
        <translation>Matching texture surfaces</translation>
    </message>
    <message>
        <source>Open Log Folder</source>
        <translation>Open Log Folder</translation>
    </message>
    <message>
        <source>Preparing mesh</source>
        <translation>Preparing mesh</translation>
    </message>
    <message>
        <source>Preparing texture index</source>
        <translation>Preparing texture index</translation>
    </message>
    <message>
        <source>Projecting texture coordinates</source>
        <translation>Projecting texture coordinates</translation>
    </message>
    <message>
        <source>Rebuilding mesh</source>
        <translation>Rebuilding mesh</translation>
    </message>
    <message>
        <source>Transferring colors</source>
        <translation>Transferring colors</translation>
    </message>
    <message>
        <source>Unable to open the log folder.</source>
        <translation>Unable to open the log folder.</translation>
    </message>
    <message>
        <source>Updating model</source>
        <translation>Updating model</translation>
    </message>
    <message>
        <source>Validating geometry</source>
        <translation>Validating geometry</translation>
    </message>
    <message>
        <source>Writing repaired mesh</source>
        <translation>Writing repaired mesh</translation>
    </message>
    <message>
        <source>Tray Material</source>
        <translation>Tray Material</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>The file is empty.</translation>
    </message>
    <message>
        <source>The archive is damaged: its table of contents is missing, the file may be cut short.</source>
        <translation>The archive is damaged: its table of contents is missing, the file may be cut short.</translation>
    </message>
    <message>
        <source>The archive is damaged: its part %1 cannot be read.</source>
        <translation>The archive is damaged: its part %1 cannot be read.</translation>
    </message>
    <message>
        <source>This format version is not supported: %1.</source>
        <translation>This format version is not supported: %1.</translation>
    </message>
    <message>
        <source>The file holds no faces: there is nothing to print.</source>
        <translation>The file holds no faces: there is nothing to print.</translation>
    </message>
    <message>
        <source>These textures named by the material library were not found; the model is shown without them:</source>
        <translation>These textures named by the material library were not found; the model is shown without them:</translation>
    </message>
    <message>
        <source>%1 (Copy)</source>
        <translation>%1 (Copy)</translation>
    </message>
    <message>
        <source>%1 (Copy %2)</source>
        <translation>%1 (Copy %2)</translation>
    </message>
    <message>
        <source>The file cannot be read: %1.</source>
        <translation>The file cannot be read: %1.</translation>
    </message>
    <message>
        <source>The file holds no OBJ data.</source>
        <translation>The file holds no OBJ data.</translation>
    </message>
    <message>
        <source>The faces name vertices that the file does not hold: %1.</source>
        <translation>The faces name vertices that the file does not hold: %1.</translation>
    </message>
    <message>
        <source>The file holds coordinates that are not finite numbers (NaN or infinite).</source>
        <translation>The file holds coordinates that are not finite numbers (NaN or infinite).</translation>
    </message>
</context>
<context>
    <name>time</name>
    <message>
        <source>Aborted</source>
        <translation>Aborted</translation>
    </message>
    <message>
        <source>Approved</source>
        <translation>Approved</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>First Happen Time</source>
        <translation>First Happen Time</translation>
    </message>
</context>
<context>
    <name>printQueue</name>
    <message>
        <source>Aborted</source>
        <translation>Aborted</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Printing</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Waiting</translation>
    </message>
</context>
<context>
    <name>status</name>
    <message>
        <source>Printing Aborted</source>
        <translation>Printing Aborted</translation>
    </message>
    <message>
        <source>Printing Finished</source>
        <translation>Printing Finished</translation>
    </message>
    <message>
        <source>Serious Error</source>
        <translation>Serious Error</translation>
    </message>
    <message>
        <source>Printer Initializing</source>
        <translation>Printer Initializing</translation>
    </message>
    <message>
        <source>Printer Maintenancing</source>
        <translation>Printer Maintenancing</translation>
    </message>
    <message>
        <source>Printing Paused</source>
        <translation>Printing Paused</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Printing</translation>
    </message>
    <message>
        <source>Printer Recovering</source>
        <translation>Printer Recovering</translation>
    </message>
    <message>
        <source>Standby: Waiting for Printing</source>
        <translation>Standby: Waiting for Printing</translation>
    </message>
</context>
<context>
    <name>view</name>
    <message>
        <source>Transparent</source>
        <translation>Transparent</translation>
    </message>
</context>
<context>
    <name>def1</name>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>H</source>
        <translation>H</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
</context>
<context>
    <name>EstimateReportMgr</name>
    <message>
        <source>Estimate report worker is busy</source>
        <translation>Estimate report worker is busy</translation>
    </message>
</context>
<context>
    <name>PartListItem</name>
    <message>
        <source>Priority %1</source>
        <translation>Priority %1</translation>
    </message>
    <message>
        <source>Select all in group</source>
        <translation>Select all in group</translation>
    </message>
    <message>
        <source>Part priority</source>
        <translation>Part priority</translation>
    </message>
    <message>
        <source>Reset assembly</source>
        <translation>Reset assembly</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Cyan</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>White</source>
        <translation>White</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
</context>
<context>
    <name>QAbstractSpinBox</name>
    <message>
        <source>&amp;Step up</source>
        <translation>&amp;Step up</translation>
    </message>
    <message>
        <source>Step &amp;down</source>
        <translation>Step &amp;down</translation>
    </message>
    <message>
        <source>&amp;Select All</source>
        <translation>&amp;Select All</translation>
    </message>
</context>
<context>
    <name>QColorDialog</name>
    <message>
        <source>&amp;Basic colors</source>
        <translation>&amp;Basic colors</translation>
    </message>
    <message>
        <source>&amp;Pick Screen Color</source>
        <translation>&amp;Pick Screen Color</translation>
    </message>
    <message>
        <source>&amp;Custom colors</source>
        <translation>&amp;Custom colors</translation>
    </message>
    <message>
        <source>&amp;Add to Custom Colors</source>
        <translation>&amp;Add to Custom Colors</translation>
    </message>
    <message>
        <source>Hu&amp;e:</source>
        <translation>Hu&amp;e:</translation>
    </message>
    <message>
        <source>&amp;Sat:</source>
        <translation>&amp;Sat:</translation>
    </message>
    <message>
        <source>&amp;Val:</source>
        <translation>&amp;Val:</translation>
    </message>
    <message>
        <source>&amp;Red:</source>
        <translation>&amp;Red:</translation>
    </message>
    <message>
        <source>&amp;Green:</source>
        <translation>&amp;Green:</translation>
    </message>
    <message>
        <source>Bl&amp;ue:</source>
        <translation>Bl&amp;ue:</translation>
    </message>
    <message>
        <source>Cursor at %1, %2
Press ESC to cancel</source>
        <translation>Cursor at %1, %2
Press ESC to cancel</translation>
    </message>
    <message>
        <source>&amp;HTML:</source>
        <translation>&amp;HTML:</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>What&apos;s This?</source>
        <translation>What&apos;s This?</translation>
    </message>
</context>
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>All Files (*)</source>
        <translation>All Files (*)</translation>
    </message>
    <message>
        <source>Directories</source>
        <translation>Directories</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
File not found.
Please verify the correct file name was given.</translation>
    </message>
    <message>
        <source>My Computer</source>
        <translation>My Computer</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Rename</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Show &amp;hidden files</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Parent Directory</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>List View</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Detail View</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>Files of type:</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Directory:</translation>
    </message>
    <message>
        <source>%1
Directory not found.
Please verify the correct directory name was given.</source>
        <translation>%1
Directory not found.
Please verify the correct directory name was given.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is write protected.
Do you want to delete it anyway?</source>
        <translation>&apos;%1&apos; is write protected.
Do you want to delete it anyway?</translation>
    </message>
    <message>
        <source>Are sure you want to delete &apos;%1&apos;?</source>
        <translation>Are sure you want to delete &apos;%1&apos;?</translation>
    </message>
    <message>
        <source>Could not delete directory.</source>
        <translation>Could not delete directory.</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>Recent Places</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>Find Directory</source>
        <translation>Find Directory</translation>
    </message>
    <message>
        <source>Show </source>
        <translation>Show </translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>New Folder</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;New Folder</translation>
    </message>
    <message>
        <source>&amp;Choose</source>
        <translation>&amp;Choose</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>File &amp;name:</source>
        <translation>File &amp;name:</translation>
    </message>
    <message>
        <source>Look in:</source>
        <translation>Look in:</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Create New Folder</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>All Files (*.*)</translation>
    </message>
</context>
<context>
    <name>QGnomeTheme</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
