<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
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
        <translation>2D-Ansichten</translation>
    </message>
    <message>
        <source>3D Views</source>
        <translation>3D-Ansichten</translation>
    </message>
    <message>
        <source>About Tessaro</source>
        <translation>Über Tessaro</translation>
    </message>
    <message>
        <source>Actual</source>
        <translation>Tatsächlich</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add to queue from local file</source>
        <translation>Aus lokaler Datei zur Warteschlange hinzufügen</translation>
    </message>
    <message>
        <source>Add Model</source>
        <translation>Modell hinzufügen</translation>
    </message>
    <message>
        <source>Add Notes</source>
        <translation>Notizen hinzufügen</translation>
    </message>
    <message>
        <source>Nothing was moved: this layout would leave fewer models on the tray than stand on it now.</source>
        <translation>Nichts wurde verschoben: Diese Anordnung würde weniger Modelle auf der Druckplatte lassen, als jetzt darauf stehen.</translation>
    </message>
    <message>
        <source>Send to Printer</source>
        <translation>An Drucker senden</translation>
    </message>
    <message>
        <source>Add tray</source>
        <translation>Druckplatte hinzufügen</translation>
    </message>
    <message>
        <source>All Models</source>
        <translation>Alle Modelle</translation>
    </message>
    <message>
        <source>Defect Detection</source>
        <translation>Fehlererkennung</translation>
    </message>
    <message>
        <source>Tessaro</source>
        <translation>Tessaro</translation>
    </message>
    <message>
        <source>Copyright © Brantel. All rights reserved.</source>
        <translation>Copyright © Brantel. Alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Apply Configuration</source>
        <translation>Konfiguration übernehmen</translation>
    </message>
    <message>
        <source>Array</source>
        <translation>Array</translation>
    </message>
    <message>
        <source>Assembled</source>
        <translation>Zusammengesetzt</translation>
    </message>
    <message>
        <source>AssignIP</source>
        <translation>IP zuweisen</translation>
    </message>
    <message>
        <source>Auto check newly-imported model</source>
        <translation>Neu importierte Modelle automatisch prüfen</translation>
    </message>
    <message>
        <source>Auto layout newly-imported model</source>
        <translation>Neu importierte Modelle automatisch anordnen</translation>
    </message>
    <message>
        <source>Auto Layout</source>
        <translation>Automatische Anordnung</translation>
    </message>
    <message>
        <source>Only Layout Selected Model</source>
        <translation>Nur ausgewähltes Modell anordnen</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>Rückansicht</translation>
    </message>
    <message>
        <source>Bits</source>
        <translation>Bits</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>Unteransicht</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Kasten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancel Default</source>
        <translation>Standard aufheben</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Zentimeter</translation>
    </message>
    <message>
        <source>ChangeLogs</source>
        <translation>Änderungsprotokoll</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>Check for Updates after start up</source>
        <translation>Nach dem Start nach Updates suchen</translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation>Suche nach Updates...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation>Zuletzt verwendete Dateien löschen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Default color</source>
        <translation>Standardfarbe</translation>
    </message>
    <message>
        <source>Colorful Line</source>
        <translation>Farbige Linie</translation>
    </message>
    <message>
        <source>Cone</source>
        <translation>Kegel</translation>
    </message>
    <message>
        <source>Configure Shortcuts</source>
        <translation>Tastenkürzel konfigurieren</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Connect Printer</source>
        <translation>Drucker verbinden</translation>
    </message>
    <message>
        <source>Cooling</source>
        <translation>Kühlung</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Anzahl</translation>
    </message>
    <message>
        <source>Create new</source>
        <translation>Neu erstellen</translation>
    </message>
    <message>
        <source>Create Part</source>
        <translation>Teil erstellen</translation>
    </message>
    <message>
        <source>Cuboid</source>
        <translation>Quader</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>Zylinder</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>Decimal Places</source>
        <translation>Nachkommastellen</translation>
    </message>
    <message>
        <source>0.x(1 decimal place)</source>
        <translation>0.x (1 Nachkommastelle)</translation>
    </message>
    <message>
        <source>0.xx(2 decimal places)</source>
        <translation>0.xx (2 Nachkommastellen)</translation>
    </message>
    <message>
        <source>0.xxx(3 decimal places)</source>
        <translation>0.xxx (3 Nachkommastellen)</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Dichte</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Deaktivieren</translation>
    </message>
    <message>
        <source>Disassembled</source>
        <translation>Zerlegt</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Anzeige</translation>
    </message>
    <message>
        <source>Don&apos;t show this message again</source>
        <translation>Diese Meldung nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>Downloading file...</source>
        <translation>Datei wird heruntergeladen...</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Downloading log file...</source>
        <translation>Protokolldatei wird heruntergeladen...</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplizieren</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>Leer</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Aktivieren</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Create Estimate Report</source>
        <translation>Schätzungsbericht erstellen</translation>
    </message>
    <message>
        <source>Slice Estimation</source>
        <translation>Slice-Schätzung</translation>
    </message>
    <message>
        <source>Slice Estimation...</source>
        <translation>Slice-Schätzung...</translation>
    </message>
    <message>
        <source>Estimated Print End Time</source>
        <translation>Voraussichtliches Druckende</translation>
    </message>
    <message>
        <source>Estimated Print Time</source>
        <translation>Voraussichtliche Druckzeit</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Ereignis</translation>
    </message>
    <message>
        <source>Extents</source>
        <translation>Ausdehnung</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Fit to Models</source>
        <translation>An Modelle anpassen</translation>
    </message>
    <message>
        <source>Fit to Tray</source>
        <translation>An Druckplatte anpassen</translation>
    </message>
    <message>
        <source>Fit to Selection</source>
        <translation>An Auswahl anpassen</translation>
    </message>
    <message>
        <source>Fit Views</source>
        <translation>Ansichten anpassen</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Groß</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Schriftgröße</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Klein</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>Vorderansicht</translation>
    </message>
    <message>
        <source>Detected Defect</source>
        <translation>Erkannter Fehler</translation>
    </message>
    <message>
        <source>g</source>
        <translation>g</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Gruppieren</translation>
    </message>
    <message>
        <source>Show Guided Tour</source>
        <translation>Einführungstour anzeigen</translation>
    </message>
    <message>
        <source>Happen Count</source>
        <translation>Anzahl Vorkommen</translation>
    </message>
    <message>
        <source>h</source>
        <translation>h</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Product Link</source>
        <translation>Produktlink</translation>
    </message>
    <message>
        <source>Hide Models</source>
        <translation>Modelle ausblenden</translation>
    </message>
    <message>
        <source>Home View</source>
        <translation>Startansicht</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorieren</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Oberfläche</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Delta</source>
        <translation>Differenz</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>MeshInfo</source>
        <translation>Netzinformationen</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Models Infomation</source>
        <translation>Modellinformationen</translation>
    </message>
    <message>
        <source>Models Count</source>
        <translation>Anzahl Modelle</translation>
    </message>
    <message>
        <source>Point Count</source>
        <translation>Anzahl Punkte</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>Dreieck</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>Abmessungen</translation>
    </message>
    <message>
        <source>Input File Name</source>
        <translation>Dateinamen eingeben</translation>
    </message>
    <message>
        <source>Printer Renaming</source>
        <translation>Drucker umbenennen</translation>
    </message>
    <message>
        <source>Installed Ink</source>
        <translation>Installierte Tinte</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Schichten</translation>
    </message>
    <message>
        <source>Layer Height</source>
        <translation>Schichthöhe</translation>
    </message>
    <message>
        <source>Layout Method</source>
        <translation>Anordnungsmethode</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>Linke Ansicht</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linie</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>Load File...</source>
        <translation>Datei laden...</translation>
    </message>
    <message>
        <source>Loading file</source>
        <translation>Datei wird geladen</translation>
    </message>
    <message>
        <source>Machine Material</source>
        <translation>Maschinenmaterial</translation>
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
        <translation>Materialbox</translation>
    </message>
    <message>
        <source>Material Density</source>
        <translation>Materialdichte</translation>
    </message>
    <message>
        <source>Material Type</source>
        <translation>Materialtyp</translation>
    </message>
    <message>
        <source>Meters</source>
        <translation>Meter</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimeter</translation>
    </message>
    <message>
        <source>Minimum Area</source>
        <translation>Minimale Fläche</translation>
    </message>
    <message>
        <source>Min Support Wrapping</source>
        <translation>Minimale Stützumhüllung</translation>
    </message>
    <message>
        <source>Minimum Y</source>
        <translation>Minimales Y</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Spiegeln</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>X spiegeln</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Y spiegeln</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Z spiegeln</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>Fehlt</translation>
    </message>
    <message>
        <source>Model Name</source>
        <translation>Modellname</translation>
    </message>
    <message>
        <source>Model Selection</source>
        <translation>Modellauswahl</translation>
    </message>
    <message>
        <source>Model Views</source>
        <translation>Modellansichten</translation>
    </message>
    <message>
        <source>Printer Volume</source>
        <translation>Druckervolumen</translation>
    </message>
    <message>
        <source>Model Weight</source>
        <translation>Modellgewicht</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Move to Top</source>
        <translation>Ganz nach oben</translation>
    </message>
    <message>
        <source>Move to Tray</source>
        <translation>Auf Druckplatte verschieben</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Neues Projekt</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>No Printing Task</source>
        <translation>Kein Druckauftrag</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Not Connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>Nicht installiert</translation>
    </message>
    <message>
        <source>Not Selected</source>
        <translation>Nicht ausgewählt</translation>
    </message>
    <message>
        <source>Not Ready</source>
        <translation>Nicht bereit</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Nummer</translation>
    </message>
    <message>
        <source>Official Website</source>
        <translation>Offizielle Website</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation>Auf der Plattform</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open Faces</source>
        <translation>Offene Flächen</translation>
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
        <translation>Farbvorschau</translation>
    </message>
    <message>
        <source>Out of date</source>
        <translation>Veraltet</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Part List</source>
        <translation>Teileliste</translation>
    </message>
    <message>
        <source>Material Sum</source>
        <translation>Materialsumme</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Muster</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Perspektive</translation>
    </message>
    <message>
        <source>Selected Models</source>
        <translation>Ausgewählte Modelle</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Punktwolke</translation>
    </message>
    <message>
        <source>Precision</source>
        <translation>Genauigkeit</translation>
    </message>
    <message>
        <source>Display Settings</source>
        <translation>Anzeigeeinstellungen</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>Allgemeine Einstellungen</translation>
    </message>
    <message>
        <source>Privacy Settings</source>
        <translation>Datenschutzeinstellungen</translation>
    </message>
    <message>
        <source>Shortcuts Settings</source>
        <translation>Tastenkürzel-Einstellungen</translation>
    </message>
    <message>
        <source>Units Contorls</source>
        <translation>Einheiten</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Prev Step</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Print Aborted Time</source>
        <translation>Zeitpunkt des Druckabbruchs</translation>
    </message>
    <message>
        <source>Print End Time</source>
        <translation>Druckende</translation>
    </message>
    <message>
        <source>Print History</source>
        <translation>Druckverlauf</translation>
    </message>
    <message>
        <source>Print Date</source>
        <translation>Druckdatum</translation>
    </message>
    <message>
        <source>Print Progress</source>
        <translation>Druckfortschritt</translation>
    </message>
    <message>
        <source>Print Queue</source>
        <translation>Druckwarteschlange</translation>
    </message>
    <message>
        <source>Print Start Time</source>
        <translation>Druckbeginn</translation>
    </message>
    <message>
        <source>Print Time</source>
        <translation>Druckzeit</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Drucker</translation>
    </message>
    <message>
        <source>Prism</source>
        <translation>Prisma</translation>
    </message>
    <message>
        <source>Automatically send usage statistics to brantel</source>
        <translation>Nutzungsstatistiken automatisch an brantel senden</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>r</source>
        <translation>r</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Zuletzt verwendete Dateien</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Remaining Print Time</source>
        <translation>Verbleibende Druckzeit</translation>
    </message>
    <message>
        <source>Remove From Group</source>
        <translation>Aus Gruppe entfernen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Repair All Model</source>
        <translation>Alle Modelle reparieren</translation>
    </message>
    <message>
        <source>Report Download</source>
        <translation>Bericht herunterladen</translation>
    </message>
    <message>
        <source>Reprint</source>
        <translation>Erneut drucken</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>Rechte Ansicht</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Drehen</translation>
    </message>
    <message>
        <source>Rounded Box</source>
        <translation>Abgerundeter Kasten</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Speichern unter...</translation>
    </message>
    <message>
        <source>Save Path</source>
        <translation>Speicherpfad</translation>
    </message>
    <message>
        <source>Save Name</source>
        <translation>Speichername</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Projekt speichern</translation>
    </message>
    <message>
        <source>Generate Report</source>
        <translation>Bericht erstellen</translation>
    </message>
    <message>
        <source>Slice and Save</source>
        <translation>Slicen und speichern</translation>
    </message>
    <message>
        <source>Saving file</source>
        <translation>Datei wird gespeichert</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skalieren</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scannen</translation>
    </message>
    <message>
        <source>Scan for printers</source>
        <translation>Nach Druckern suchen</translation>
    </message>
    <message>
        <source>Search Keyword</source>
        <translation>Suchbegriff</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Delete All Models</source>
        <translation>Alle Modelle löschen</translation>
    </message>
    <message>
        <source>Show All Models</source>
        <translation>Alle Modelle anzeigen</translation>
    </message>
    <message>
        <source>Add Standard Models</source>
        <translation>Standardmodelle hinzufügen</translation>
    </message>
    <message>
        <source>Select a slice data directory</source>
        <translation>Verzeichnis für Slice-Daten auswählen</translation>
    </message>
    <message>
        <source>Select a file for loading</source>
        <translation>Datei zum Laden auswählen</translation>
    </message>
    <message>
        <source>Select a path for saving file</source>
        <translation>Speicherort für die Datei auswählen</translation>
    </message>
    <message>
        <source>Select Time</source>
        <translation>Zeit auswählen</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Ausgewählt</translation>
    </message>
    <message>
        <source>Self Intersections</source>
        <translation>Selbstüberschneidungen</translation>
    </message>
    <message>
        <source>Streaming printing file...</source>
        <translation>Druckdatei wird übertragen...</translation>
    </message>
    <message>
        <source>Set As Default</source>
        <translation>Als Standard festlegen</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Zentrieren</translation>
    </message>
    <message>
        <source>Set color</source>
        <translation>Farbe festlegen</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Standardwerte wiederherstellen</translation>
    </message>
    <message>
        <source>Set Dimensions</source>
        <translation>Abmessungen festlegen</translation>
    </message>
    <message>
        <source>Maximun</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Set Position</source>
        <translation>Position festlegen</translation>
    </message>
    <message>
        <source>Set Rotation</source>
        <translation>Drehung festlegen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>SLC Display Precision</source>
        <translation>SLC-Anzeigegenauigkeit</translation>
    </message>
    <message>
        <source>Slice Layers</source>
        <translation>Slice-Schichten</translation>
    </message>
    <message>
        <source>Layer Number</source>
        <translation>Schichtnummer</translation>
    </message>
    <message>
        <source>Slicing models...</source>
        <translation>Modelle werden gesliced...</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Textur</translation>
    </message>
    <message>
        <source>Space Between Models</source>
        <translation>Abstand zwischen Modellen</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Cube</source>
        <translation>Würfel</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>Kugel</translation>
    </message>
    <message>
        <source>Perfume Bottle</source>
        <translation>Parfümflasche</translation>
    </message>
    <message>
        <source>Palette Cone</source>
        <translation>Palettenkegel</translation>
    </message>
    <message>
        <source>Start Estimate</source>
        <translation>Schätzung starten</translation>
    </message>
    <message>
        <source>Start Search</source>
        <translation>Suche starten</translation>
    </message>
    <message>
        <source>Structure Material</source>
        <translation>Strukturmaterial</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message>
        <source>Sum</source>
        <translation>Summe</translation>
    </message>
    <message>
        <source>Support Material Sum</source>
        <translation>Summe Stützmaterial</translation>
    </message>
    <message>
        <source>Support Material</source>
        <translation>Stützmaterial</translation>
    </message>
    <message>
        <source>Dark Theme</source>
        <translation>Dunkles Design</translation>
    </message>
    <message>
        <source>Light Theme</source>
        <translation>Helles Design</translation>
    </message>
    <message>
        <source>UI Theme</source>
        <translation>Oberflächendesign</translation>
    </message>
    <message>
        <source>Tint</source>
        <translation>Farbton</translation>
    </message>
    <message>
        <source>to</source>
        <translation>bis</translation>
    </message>
    <message>
        <source>tol</source>
        <translation>Tol.</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>Draufsicht</translation>
    </message>
    <message>
        <source>Complete Tour</source>
        <translation>Tour abschließen</translation>
    </message>
    <message>
        <source>Skip the tour</source>
        <translation>Tour überspringen</translation>
    </message>
    <message>
        <source>Take a Tour</source>
        <translation>Tour starten</translation>
    </message>
    <message>
        <source>Printer Ink Color</source>
        <translation>Tintenfarbe des Druckers</translation>
    </message>
    <message>
        <source>Tray Name</source>
        <translation>Name der Druckplatte</translation>
    </message>
    <message>
        <source>Trays</source>
        <translation>Druckplatten</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>Gruppierung aufheben</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>Gleichmäßig skalieren</translation>
    </message>
    <message>
        <source>Display Units</source>
        <translation>Anzeigeeinheiten</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>Benutzerhandbuch</translation>
    </message>
    <message>
        <source>Quick Start</source>
        <translation>Schnellstart</translation>
    </message>
    <message>
        <source>Using</source>
        <translation>In Verwendung</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertikal</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>View Faulty Model Only</source>
        <translation>Nur fehlerhafte Modelle anzeigen</translation>
    </message>
    <message>
        <source>View Tray</source>
        <translation>Druckplatte anzeigen</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Gewicht</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>X-Axis</source>
        <translation>X-Achse</translation>
    </message>
    <message>
        <source>X Scale Ratio</source>
        <translation>X-Skalierungsfaktor</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Y-Axis</source>
        <translation>Y-Achse</translation>
    </message>
    <message>
        <source>Y Scale Ratio</source>
        <translation>Y-Skalierungsfaktor</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>z</source>
        <translation>z</translation>
    </message>
    <message>
        <source>Z Scale Ratio</source>
        <translation>Z-Skalierungsfaktor</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Update Time</source>
        <translation>Aktualisierungszeit</translation>
    </message>
    <message>
        <source>Platform Information</source>
        <translation>Plattforminformationen</translation>
    </message>
    <message>
        <source>Printer Type</source>
        <translation>Druckertyp</translation>
    </message>
    <message>
        <source>Build Size</source>
        <translation>Bauraumgröße</translation>
    </message>
    <message>
        <source>Estimate Information</source>
        <translation>Schätzungsinformationen</translation>
    </message>
    <message>
        <source>Print Information</source>
        <translation>Druckinformationen</translation>
    </message>
    <message>
        <source>Create Time</source>
        <translation>Erstellungszeit</translation>
    </message>
    <message>
        <source>Print Status</source>
        <translation>Druckstatus</translation>
    </message>
    <message>
        <source>Model Size</source>
        <translation>Modellgröße</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>CMYK Color Picker</source>
        <translation>CMYK-Farbwähler</translation>
    </message>
    <message>
        <source>Filling Material</source>
        <translation>Füllmaterial</translation>
    </message>
    <message>
        <source>Glossy</source>
        <translation>Glänzend</translation>
    </message>
    <message>
        <source>Heavy</source>
        <translation>Schwer</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Leicht</translation>
    </message>
    <message>
        <source>Matte</source>
        <translation>Matt</translation>
    </message>
    <message>
        <source>Model Colour</source>
        <translation>Modellfarbe</translation>
    </message>
    <message>
        <source>Color Selection(Default overlay texture)</source>
        <translation>Farbauswahl (überlagert standardmäßig die Textur)</translation>
    </message>
    <message>
        <source>Override Texture</source>
        <translation>Textur überschreiben</translation>
    </message>
    <message>
        <source>RGB Color Picker</source>
        <translation>RGB-Farbwähler</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Stützstruktur</translation>
    </message>
    <message>
        <source>Support Strength</source>
        <translation>Stützfestigkeit</translation>
    </message>
    <message>
        <source>Surface Effect</source>
        <translation>Oberflächeneffekt</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modell</translation>
    </message>
    <message>
        <source>%1 model has been selected from this tray (out of %2)</source>
        <translation>%1 Modell(e) dieser Druckplatte ausgewählt (von %2)</translation>
    </message>
    <message>
        <source>Polishing Layer</source>
        <translation>Polierschicht</translation>
    </message>
    <message>
        <source>Fix</source>
        <translation>Reparieren</translation>
    </message>
    <message>
        <source>Fix Model</source>
        <translation>Modell reparieren</translation>
    </message>
    <message>
        <source>Repairing model...</source>
        <translation>Modell wird repariert...</translation>
    </message>
    <message>
        <source>Repair successful</source>
        <translation>Reparatur erfolgreich</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Inverted Normals</source>
        <translation>Umgekehrte Normalen</translation>
    </message>
    <message>
        <source>Bad Edges</source>
        <translation>Fehlerhafte Kanten</translation>
    </message>
    <message>
        <source>Bad Contours</source>
        <translation>Fehlerhafte Konturen</translation>
    </message>
    <message>
        <source>Near Bad Edges</source>
        <translation>Nahezu fehlerhafte Kanten</translation>
    </message>
    <message>
        <source>Holes</source>
        <translation>Löcher</translation>
    </message>
    <message>
        <source>Shells</source>
        <translation>Schalen</translation>
    </message>
    <message>
        <source>Overlapped Triangles</source>
        <translation>Überlappende Dreiecke</translation>
    </message>
    <message>
        <source>Intersected Triangles</source>
        <translation>Sich schneidende Dreiecke</translation>
    </message>
    <message>
        <source>Abort Print</source>
        <translation>Druck abbrechen</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Customer Usage</source>
        <translation>Kundennutzung</translation>
    </message>
    <message>
        <source>Device Camera</source>
        <translation>Gerätekamera</translation>
    </message>
    <message>
        <source>Printer Status</source>
        <translation>Druckerstatus</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Firmware-Version</translation>
    </message>
    <message>
        <source>Mac Address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>Model Material Comsumption</source>
        <translation>Materialverbrauch Modell</translation>
    </message>
    <message>
        <source>Pause Print</source>
        <translation>Druck pausieren</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Total Printed Layer</source>
        <translation>Insgesamt gedruckte Schichten</translation>
    </message>
    <message>
        <source>Printer Error</source>
        <translation>Druckerfehler</translation>
    </message>
    <message>
        <source>Printer Information</source>
        <translation>Druckerinformationen</translation>
    </message>
    <message>
        <source>Printer Total Time</source>
        <translation>Gesamtlaufzeit des Druckers</translation>
    </message>
    <message>
        <source>Printing Total Time</source>
        <translation>Gesamtdruckzeit</translation>
    </message>
    <message>
        <source>Remaining Memory</source>
        <translation>Verbleibender Speicher</translation>
    </message>
    <message>
        <source>Restart Last Time</source>
        <translation>Letzter Neustart</translation>
    </message>
    <message>
        <source>Software License</source>
        <translation>Softwarelizenz</translation>
    </message>
    <message>
        <source>Support Material Comsumption</source>
        <translation>Materialverbrauch Stützstruktur</translation>
    </message>
    <message>
        <source>Ui Version</source>
        <translation>UI-Version</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Initialize failed(No device)!</source>
        <translation>Initialisierung fehlgeschlagen (kein Gerät)!</translation>
    </message>
    <message>
        <source>Are you sure to pause printing?</source>
        <translation>Möchten Sie den Druck wirklich pausieren?</translation>
    </message>
    <message>
        <source>Are you sure to abort printing?</source>
        <translation>Möchten Sie den Druck wirklich abbrechen?</translation>
    </message>
    <message>
        <source>Get task details failed!</source>
        <translation>Auftragsdetails konnten nicht abgerufen werden!</translation>
    </message>
    <message>
        <source>Query task name failed!</source>
        <translation>Auftragsname konnte nicht abgefragt werden!</translation>
    </message>
    <message>
        <source>Printing has been paused, please check at the printer!</source>
        <translation>Der Druck wurde pausiert, bitte prüfen Sie den Drucker!</translation>
    </message>
    <message>
        <source>System Prompt</source>
        <translation>Systemhinweis</translation>
    </message>
    <message>
        <source>View model defects</source>
        <translation>Modellfehler anzeigen</translation>
    </message>
    <message>
        <source>Some models have defects, which may cause printing issues.</source>
        <translation>Einige Modelle weisen Fehler auf, die Druckprobleme verursachen können.</translation>
    </message>
    <message>
        <source>Model Overlap</source>
        <translation>Modellüberlappung</translation>
    </message>
    <message>
        <source>Models overlap! Unable to print. Please adjust the models and try again!</source>
        <translation>Modelle überlappen sich! Drucken nicht möglich. Bitte passen Sie die Modelle an und versuchen Sie es erneut!</translation>
    </message>
    <message>
        <source>Model Out of Frame</source>
        <translation>Modell außerhalb des Rahmens</translation>
    </message>
    <message>
        <source>model out of platform frame!</source>
        <translation>Modell außerhalb des Plattformrahmens!</translation>
    </message>
    <message>
        <source>Ink Information</source>
        <translation>Tinteninformationen</translation>
    </message>
    <message>
        <source>Insufficient ink(%1) remaining, unable to print, please refill ink and try again!</source>
        <translation>Nicht genügend Tinte (%1) vorhanden, Drucken nicht möglich. Bitte füllen Sie Tinte nach und versuchen Sie es erneut!</translation>
    </message>
    <message>
        <source>Ink(%1) level detection failed, please check if it is installed correctly!</source>
        <translation>Füllstandserkennung der Tinte (%1) fehlgeschlagen. Bitte prüfen Sie, ob sie richtig eingesetzt ist!</translation>
    </message>
    <message>
        <source>Ink(%1) temperature abnormal, unable to print, please check and try again!</source>
        <translation>Temperatur der Tinte (%1) ungewöhnlich, Drucken nicht möglich. Bitte prüfen Sie und versuchen Sie es erneut!</translation>
    </message>
    <message>
        <source>Show ink details</source>
        <translation>Tintendetails anzeigen</translation>
    </message>
    <message>
        <source>Detection Item</source>
        <translation>Prüfpunkt</translation>
    </message>
    <message>
        <source>Total faces</source>
        <translation>Flächen insgesamt</translation>
    </message>
    <message>
        <source>The newly-imported models has defects!Do you want to check out?</source>
        <translation>Die neu importierten Modelle weisen Fehler auf! Möchten Sie sie ansehen?</translation>
    </message>
    <message>
        <source>Base Selection</source>
        <translation>Basisauswahl</translation>
    </message>
    <message>
        <source>Max Plane</source>
        <translation>Größte Ebene</translation>
    </message>
    <message>
        <source>Manual Base Selection</source>
        <translation>Manuelle Basisauswahl</translation>
    </message>
    <message>
        <source>Only the base selection of a single model part is supported.
Cannot support base selection for multiple model parts or group models.</source>
        <translation>Die Basisauswahl wird nur für ein einzelnes Modellteil unterstützt.
Für mehrere Modellteile oder gruppierte Modelle ist keine Basisauswahl möglich.</translation>
    </message>
    <message>
        <source>Printer Connected</source>
        <translation>Drucker verbunden</translation>
    </message>
    <message>
        <source>Printer Disconnected</source>
        <translation>Drucker getrennt</translation>
    </message>
    <message>
        <source>Printer Name</source>
        <translation>Druckername</translation>
    </message>
    <message>
        <source>Printer IP</source>
        <translation>Drucker-IP</translation>
    </message>
    <message>
        <source>Ink Type</source>
        <translation>Tintentyp</translation>
    </message>
    <message>
        <source>Style Volumn</source>
        <translation>Stilvolumen</translation>
    </message>
    <message>
        <source>Slice Estimation Information</source>
        <translation>Informationen zur Slice-Schätzung</translation>
    </message>
    <message>
        <source>Task Details</source>
        <translation>Auftragsdetails</translation>
    </message>
    <message>
        <source>Task Name</source>
        <translation>Auftragsname</translation>
    </message>
    <message>
        <source>Submit Time</source>
        <translation>Übermittlungszeit</translation>
    </message>
    <message>
        <source>Open All</source>
        <translation>Alle geöffnet</translation>
    </message>
    <message>
        <source>Partially Open</source>
        <translation>Teilweise geöffnet</translation>
    </message>
    <message>
        <source>Print Time Duration</source>
        <translation>Druckdauer</translation>
    </message>
    <message>
        <source>Estimate Time Duration</source>
        <translation>Geschätzte Dauer</translation>
    </message>
    <message>
        <source>Print Layers</source>
        <translation>Druckschichten</translation>
    </message>
    <message>
        <source>Model Information</source>
        <translation>Modellinformationen</translation>
    </message>
    <message>
        <source>Print Size</source>
        <translation>Druckgröße</translation>
    </message>
    <message>
        <source>Ink Estimate Usage</source>
        <translation>Geschätzter Tintenverbrauch</translation>
    </message>
    <message>
        <source>Ink Usage</source>
        <translation>Tintenverbrauch</translation>
    </message>
    <message>
        <source>Ink Name</source>
        <translation>Tintenname</translation>
    </message>
    <message>
        <source>Usage</source>
        <translation>Verbrauch</translation>
    </message>
    <message>
        <source>Total Ink Usage</source>
        <translation>Gesamter Tintenverbrauch</translation>
    </message>
    <message>
        <source>Estimate Total Ink Usage</source>
        <translation>Geschätzter Gesamttintenverbrauch</translation>
    </message>
    <message>
        <source>There is currently no print data available!</source>
        <translation>Derzeit sind keine Druckdaten verfügbar!</translation>
    </message>
    <message>
        <source>No progress</source>
        <translation>Kein Fortschritt</translation>
    </message>
    <message>
        <source>Print Task Overview</source>
        <translation>Übersicht Druckauftrag</translation>
    </message>
    <message>
        <source>Ink Remaining</source>
        <translation>Verbleibende Tinte</translation>
    </message>
    <message>
        <source>The task name is invalid!</source>
        <translation>Der Auftragsname ist ungültig!</translation>
    </message>
    <message>
        <source>Abnormal printer connection!</source>
        <translation>Fehlerhafte Druckerverbindung!</translation>
    </message>
    <message>
        <source>Print Mode</source>
        <translation>Druckmodus</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>Standardmodus</translation>
    </message>
    <message>
        <source>Transparent Mode</source>
        <translation>Transparentmodus</translation>
    </message>
    <message>
        <source>Please enter task name!</source>
        <translation>Bitte geben Sie einen Auftragsnamen ein!</translation>
    </message>
    <message>
        <source>Please select the save path!</source>
        <translation>Bitte wählen Sie den Speicherpfad!</translation>
    </message>
    <message>
        <source>Please select model first!</source>
        <translation>Bitte wählen Sie zuerst ein Modell aus!</translation>
    </message>
    <message>
        <source>Please load the model first!</source>
        <translation>Bitte laden Sie zuerst das Modell!</translation>
    </message>
    <message>
        <source>There are models with too small volume that may cause slicing or printing failures. continue?</source>
        <translation>Einige Modelle haben ein zu kleines Volumen, was zu Fehlern beim Slicen oder Drucken führen kann. Fortfahren?</translation>
    </message>
    <message>
        <source>There are models with too small volume that cannot be sliced or printed. Please adjust the models!</source>
        <translation>Einige Modelle haben ein zu kleines Volumen und können nicht gesliced oder gedruckt werden. Bitte passen Sie die Modelle an!</translation>
    </message>
    <message>
        <source>Auto detect the defects of newly-imported models</source>
        <translation>Fehler neu importierter Modelle automatisch erkennen</translation>
    </message>
    <message>
        <source>The current printer is in use and cannot be connected. Please disconnect the printer first!</source>
        <translation>Der aktuelle Drucker wird verwendet und kann nicht verbunden werden. Bitte trennen Sie zuerst den Drucker!</translation>
    </message>
    <message>
        <source>The task has been paused. Please check on the printer and restart the task!</source>
        <translation>Der Auftrag wurde pausiert. Bitte prüfen Sie den Drucker und starten Sie den Auftrag neu!</translation>
    </message>
    <message>
        <source>Paused task failed!</source>
        <translation>Pausieren des Auftrags fehlgeschlagen!</translation>
    </message>
    <message>
        <source>The task has been aborted!</source>
        <translation>Der Auftrag wurde abgebrochen!</translation>
    </message>
    <message>
        <source>Aborted task failed!</source>
        <translation>Abbrechen des Auftrags fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Slicing and sending...</source>
        <translation>Slicen und Senden...</translation>
    </message>
    <message>
        <source>Detecting model defects...</source>
        <translation>Modellfehler werden erkannt...</translation>
    </message>
    <message>
        <source>Ink</source>
        <translation>Tinte</translation>
    </message>
    <message>
        <source>Layer data is empty!</source>
        <translation>Schichtdaten sind leer!</translation>
    </message>
    <message>
        <source>Compress slice data %1 failed!</source>
        <translation>Komprimieren der Slice-Daten %1 fehlgeschlagen!</translation>
    </message>
    <message>
        <source>All your printers</source>
        <translation>Alle Ihre Drucker</translation>
    </message>
    <message>
        <source>Tools for optimizing prints</source>
        <translation>Werkzeuge zur Druckoptimierung</translation>
    </message>
    <message>
        <source>Organizing your project</source>
        <translation>Ihr Projekt organisieren</translation>
    </message>
    <message>
        <source>Validate before printing</source>
        <translation>Vor dem Drucken prüfen</translation>
    </message>
    <message>
        <source>Welcome to Tessaro</source>
        <translation>Willkommen bei Tessaro</translation>
    </message>
    <message>
        <source>Your local and remote printers appear in the printer menu.See which printers are available, their progress, material levels, job queues and even the camera feed if available.</source>
        <translation>Ihre lokalen und entfernten Drucker erscheinen im Druckermenü. Sehen Sie, welche Drucker verfügbar sind, ihren Fortschritt, Materialstände, Auftragswarteschlangen und sogar das Kamerabild, falls vorhanden.</translation>
    </message>
    <message>
        <source>Tessaro is powerful &amp; easy-to-use 3D printing software for professional CAD users.</source>
        <translation>Tessaro ist eine leistungsstarke und einfach zu bedienende 3D-Drucksoftware für professionelle CAD-Anwender.</translation>
    </message>
    <message>
        <source>Optimize your tray arrangements, assign material properties, move, rotate, and scale models using these tools.</source>
        <translation>Optimieren Sie die Anordnung auf der Druckplatte, weisen Sie Materialeigenschaften zu und verschieben, drehen und skalieren Sie Modelle mit diesen Werkzeugen.</translation>
    </message>
    <message>
        <source>The project panel lets you manage 3D files you insert and gives an overview of your print trays.</source>
        <translation>Im Projektbereich verwalten Sie eingefügte 3D-Dateien und erhalten einen Überblick über Ihre Druckplatten.</translation>
    </message>
    <message>
        <source>Tessaro automatically arranges your model onto trays to save your time.</source>
        <translation>Tessaro ordnet Ihre Modelle automatisch auf den Druckplatten an und spart Ihnen so Zeit.</translation>
    </message>
    <message>
        <source>Directly prepare and print CAD files to a range of professional Brantel 3D printers.</source>
        <translation>Bereiten Sie CAD-Dateien direkt vor und drucken Sie sie auf einer Reihe professioneller 3D-Drucker von Brantel.</translation>
    </message>
    <message>
        <source>Load, filter, and export the printer history for your local printers.</source>
        <translation>Laden, filtern und exportieren Sie den Druckverlauf Ihrer lokalen Drucker.</translation>
    </message>
    <message>
        <source>Efficiently schedule and monitor print jobs for multiple printers.</source>
        <translation>Planen und überwachen Sie Druckaufträge für mehrere Drucker effizient.</translation>
    </message>
    <message>
        <source>View models let you view the exact toolpaths of your prints and repair any mesh issues whit your models.</source>
        <translation>In den Modellansichten sehen Sie die genauen Werkzeugbahnen Ihrer Drucke und können Netzprobleme Ihrer Modelle reparieren.</translation>
    </message>
    <message>
        <source>Array selected models.</source>
        <translation>Ausgewählte Modelle als Array vervielfältigen.</translation>
    </message>
    <message>
        <source>Automatically layout selected models.</source>
        <translation>Ausgewählte Modelle automatisch anordnen.</translation>
    </message>
    <message>
        <source>Create simple parts based on parameters.</source>
        <translation>Einfache Teile anhand von Parametern erstellen.</translation>
    </message>
    <message>
        <source>Select and mirror models.</source>
        <translation>Modelle auswählen und spiegeln.</translation>
    </message>
    <message>
        <source>Select models and change their positions.</source>
        <translation>Modelle auswählen und ihre Position ändern.</translation>
    </message>
    <message>
        <source>Select models and change rotate angle.</source>
        <translation>Modelle auswählen und den Drehwinkel ändern.</translation>
    </message>
    <message>
        <source>Select models and set scale size.</source>
        <translation>Modelle auswählen und die Skalierung festlegen.</translation>
    </message>
    <message>
        <source>Directory name for slicing data</source>
        <translation>Verzeichnisname für Slice-Daten</translation>
    </message>
    <message>
        <source>Set up modeling styles. You can add styles and modify parameters.</source>
        <translation>Modellierstile einrichten. Sie können Stile hinzufügen und Parameter ändern.</translation>
    </message>
    <message>
        <source>Printer connection is required for slicing functions</source>
        <translation>Für die Slice-Funktionen ist eine Druckerverbindung erforderlich</translation>
    </message>
    <message>
        <source>The optimized algorithm can now slice even partially defective models,
allowing printable models to proceed without external repairs.</source>
        <translation>Der optimierte Algorithmus kann jetzt auch teilweise fehlerhafte Modelle slicen,
sodass druckbare Modelle ohne externe Reparatur weiterverarbeitet werden können.</translation>
    </message>
    <message>
        <source>Somthing went wrong during auto layout models!</source>
        <translation>Beim automatischen Anordnen der Modelle ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>An error occurred while accessing the server.</source>
        <translation>Beim Zugriff auf den Server ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>Model checking task is in progress, do you want to abort it?</source>
        <translation>Eine Modellprüfung läuft. Möchten Sie sie abbrechen?</translation>
    </message>
    <message>
        <source>Saving file task is in progress, do you want to abort it?</source>
        <translation>Das Speichern einer Datei läuft. Möchten Sie es abbrechen?</translation>
    </message>
    <message>
        <source>Send file task is in progress, do you want to abort it?</source>
        <translation>Das Senden einer Datei läuft. Möchten Sie es abbrechen?</translation>
    </message>
    <message>
        <source>Slice task is in progress, do you want to abort it?</source>
        <translation>Ein Slice-Vorgang läuft. Möchten Sie ihn abbrechen?</translation>
    </message>
    <message>
        <source>Slice estimation is in progress. Are you sure you want to abort it?</source>
        <translation>Die Slice-Schätzung läuft. Möchten Sie sie wirklich abbrechen?</translation>
    </message>
    <message>
        <source>The file %1 already exists. Do you want to overwrite it?</source>
        <translation>Die Datei %1 existiert bereits. Möchten Sie sie überschreiben?</translation>
    </message>
    <message>
        <source>Connect failed!</source>
        <translation>Verbindung fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Network error!</source>
        <translation>Netzwerkfehler!</translation>
    </message>
    <message>
        <source>Do you want to check newly-imported models?</source>
        <translation>Möchten Sie die neu importierten Modelle prüfen?</translation>
    </message>
    <message>
        <source>Something went wrong during download file!</source>
        <translation>Beim Herunterladen der Datei ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>The config file is saved!</source>
        <translation>Die Konfigurationsdatei wurde gespeichert!</translation>
    </message>
    <message>
        <source>The config file is loaded!</source>
        <translation>Die Konfigurationsdatei wurde geladen!</translation>
    </message>
    <message>
        <source>The task name is overlap with printing task,please rename it before upload!</source>
        <translation>Der Auftragsname stimmt mit einem laufenden Druckauftrag überein. Bitte benennen Sie ihn vor dem Hochladen um!</translation>
    </message>
    <message>
        <source>The file name is too long.</source>
        <translation>Der Dateiname ist zu lang.</translation>
    </message>
    <message>
        <source>Fix model failed!</source>
        <translation>Modellreparatur fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Please input color notes</source>
        <translation>Bitte Farbnotizen eingeben</translation>
    </message>
    <message>
        <source>Please input ip address</source>
        <translation>Bitte IP-Adresse eingeben</translation>
    </message>
    <message>
        <source>Please input new file name</source>
        <translation>Bitte neuen Dateinamen eingeben</translation>
    </message>
    <message>
        <source>Please input new printer name</source>
        <translation>Bitte neuen Druckernamen eingeben</translation>
    </message>
    <message>
        <source>Please input slice file name</source>
        <translation>Bitte Namen der Slice-Datei eingeben</translation>
    </message>
    <message>
        <source>Load file failed</source>
        <translation>Laden der Datei fehlgeschlagen</translation>
    </message>
    <message>
        <source>Not support open multiple files once a time, except that file type is STL or OBJ or 3MF or STP or STEP or PLY or FBX or GLB or GLTF or WRL .</source>
        <translation>Es kann nicht mehr als eine Datei gleichzeitig geöffnet werden, außer bei den Dateitypen STL, OBJ, 3MF, STP, STEP, PLY, FBX, GLB, GLTF oder WRL.</translation>
    </message>
    <message>
        <source>This model is off the platform, do you want to put it on the platform?</source>
        <translation>Dieses Modell befindet sich nicht auf der Plattform. Möchten Sie es auf die Plattform setzen?</translation>
    </message>
    <message>
        <source>Models are off the platform, are you sure to continue slicing?</source>
        <translation>Modelle befinden sich nicht auf der Plattform. Möchten Sie das Slicen wirklich fortsetzen?</translation>
    </message>
    <message>
        <source>Over-heighted after adding raft, are you sure to continue slicing?</source>
        <translation>Nach dem Hinzufügen des Rafts ist die Höhe überschritten. Möchten Sie das Slicen wirklich fortsetzen?</translation>
    </message>
    <message>
        <source>The adjusted model size (%1 x %2 x %3 mm) exceeds the build volume of 180 x 120 x 100 mm. Do you want to continue slicing?</source>
        <translation>Die angepasste Modellgröße (%1 x %2 x %3 mm) überschreitet den Bauraum von 180 x 120 x 100 mm. Möchten Sie das Slicen fortsetzen?</translation>
    </message>
    <message>
        <source>The total slice layer count (%1) exceeds the maximum of 14500 layers. Please adjust the models or slicing parameters!</source>
        <translation>Die Gesamtzahl der Slice-Schichten (%1) überschreitet das Maximum von 14500 Schichten. Bitte passen Sie die Modelle oder die Slice-Parameter an!</translation>
    </message>
    <message>
        <source>The printer was not found through the assigned ip address!</source>
        <translation>Unter der angegebenen IP-Adresse wurde kein Drucker gefunden!</translation>
    </message>
    <message>
        <source>File missing or can&apos;t find any application to open the %1 file.</source>
        <translation>Die Datei fehlt oder es wurde keine Anwendung zum Öffnen der Datei %1 gefunden.</translation>
    </message>
    <message>
        <source>Please open maintenance page to check!</source>
        <translation>Bitte öffnen Sie zur Prüfung die Wartungsseite!</translation>
    </message>
    <message>
        <source>An error occurs when orienting models.</source>
        <translation>Beim Ausrichten der Modelle ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>Out of memory!</source>
        <translation>Nicht genügend Speicher!</translation>
    </message>
    <message>
        <source>The path is invalid!</source>
        <translation>Der Pfad ist ungültig!</translation>
    </message>
    <message>
        <source>Printer is not ready!</source>
        <translation>Der Drucker ist nicht bereit!</translation>
    </message>
    <message>
        <source>The file name is overlap with printer queue file,do you want to cover it?</source>
        <translation>Der Dateiname stimmt mit einer Datei in der Druckerwarteschlange überein. Möchten Sie sie ersetzen?</translation>
    </message>
    <message>
        <source>Save changes to this file before closing?</source>
        <translation>Änderungen an dieser Datei vor dem Schließen speichern?</translation>
    </message>
    <message>
        <source>The radius can not be greater than half of X/Y!</source>
        <translation>Der Radius darf nicht größer als die Hälfte von X/Y sein!</translation>
    </message>
    <message>
        <source>Save file failed</source>
        <translation>Speichern der Datei fehlgeschlagen</translation>
    </message>
    <message>
        <source>The save path already exists. Do you want to cotinue?</source>
        <translation>Der Speicherpfad existiert bereits. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Report save succeed!</source>
        <translation>Bericht erfolgreich gespeichert!</translation>
    </message>
    <message>
        <source>Report save failed!</source>
        <translation>Bericht konnte nicht gespeichert werden!</translation>
    </message>
    <message>
        <source>The model is flat or too small to print: it is thinner than 0.01 mm along one axis.</source>
        <translation>Das Modell ist flach oder zu klein zum Drucken: Es ist entlang einer Achse dünner als 0,01 mm.</translation>
    </message>
    <message>
        <source>The metadata of %1 is malformed and was ignored; the model was loaded.</source>
        <translation>Die Metadaten von %1 sind fehlerhaft und wurden ignoriert; das Modell wurde geladen.</translation>
    </message>
    <message>
        <source>Sending Printing File Error</source>
        <translation>Fehler beim Senden der Druckdatei</translation>
    </message>
    <message>
        <source>Sending sliced data aborted</source>
        <translation>Senden der Slice-Daten abgebrochen</translation>
    </message>
    <message>
        <source>Sending sliced data completed!</source>
        <translation>Senden der Slice-Daten abgeschlossen!</translation>
    </message>
    <message>
        <source>Slice data directory is not exists!</source>
        <translation>Das Verzeichnis der Slice-Daten existiert nicht!</translation>
    </message>
    <message>
        <source>The tsk file is invalid!</source>
        <translation>Die tsk-Datei ist ungültig!</translation>
    </message>
    <message>
        <source>The task name is different from the tsk file!</source>
        <translation>Der Auftragsname weicht von der tsk-Datei ab!</translation>
    </message>
    <message>
        <source>The number of slice files does not match the tsk files!</source>
        <translation>Die Anzahl der Slice-Dateien stimmt nicht mit den tsk-Dateien überein!</translation>
    </message>
    <message>
        <source>Failed to find slice layer data!</source>
        <translation>Slice-Schichtdaten wurden nicht gefunden!</translation>
    </message>
    <message>
        <source>Insufficient remaining storage of the printer!</source>
        <translation>Nicht genügend freier Speicher auf dem Drucker!</translation>
    </message>
    <message>
        <source>Failed to find file: %1!</source>
        <translation>Datei nicht gefunden: %1!</translation>
    </message>
    <message>
        <source>Shell extraction succeed!</source>
        <translation>Schalenextraktion erfolgreich!</translation>
    </message>
    <message>
        <source>Shortcut conflict, please reset.</source>
        <translation>Tastenkürzel-Konflikt, bitte neu festlegen.</translation>
    </message>
    <message>
        <source>SLC display precision is modified. Valid for the new loaded SLC model.</source>
        <translation>Die SLC-Anzeigegenauigkeit wurde geändert. Sie gilt für neu geladene SLC-Modelle.</translation>
    </message>
    <message>
        <source>SLC model is not allow to slice!</source>
        <translation>SLC-Modelle können nicht gesliced werden!</translation>
    </message>
    <message>
        <source>Slice aborted</source>
        <translation>Slicen abgebrochen</translation>
    </message>
    <message>
        <source>Slice finished!</source>
        <translation>Slicen abgeschlossen!</translation>
    </message>
    <message>
        <source>Slicing Error</source>
        <translation>Slice-Fehler</translation>
    </message>
    <message>
        <source>You are running the latest version of Tessaro.</source>
        <translation>Sie verwenden die neueste Version von Tessaro.</translation>
    </message>
    <message>
        <source>A new version of Tessaro is available, would you like to download?</source>
        <translation>Eine neue Version von Tessaro ist verfügbar. Möchten Sie sie herunterladen?</translation>
    </message>
    <message>
        <source>Would you like to disconnect the current connection and connect to %1?</source>
        <translation>Möchten Sie die aktuelle Verbindung trennen und eine Verbindung zu %1 herstellen?</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>Unbekannter Fehler!</translation>
    </message>
    <message>
        <source>The VGA card can only support old versions of OpenGL. You are suggested updating the driver so that it can support OpenGL 2.1 or above.</source>
        <translation>Die Grafikkarte unterstützt nur alte OpenGL-Versionen. Bitte aktualisieren Sie den Treiber, damit OpenGL 2.1 oder höher unterstützt wird.</translation>
    </message>
    <message>
        <source>Same tray name exists!</source>
        <translation>Eine Druckplatte mit diesem Namen existiert bereits!</translation>
    </message>
    <message>
        <source>The file is not exists!</source>
        <translation>Die Datei existiert nicht!</translation>
    </message>
    <message>
        <source>open file failed</source>
        <translation>Öffnen der Datei fehlgeschlagen</translation>
    </message>
    <message>
        <source>read file failed</source>
        <translation>Lesen der Datei fehlgeschlagen</translation>
    </message>
    <message>
        <source>reply error</source>
        <translation>Antwortfehler</translation>
    </message>
    <message>
        <source>timeout</source>
        <translation>Zeitüberschreitung</translation>
    </message>
    <message>
        <source>machine disconnected</source>
        <translation>Maschine getrennt</translation>
    </message>
    <message>
        <source>memory empty</source>
        <translation>Speicher leer</translation>
    </message>
    <message>
        <source>load config failed</source>
        <translation>Laden der Konfiguration fehlgeschlagen</translation>
    </message>
    <message>
        <source>load model failed</source>
        <translation>Laden des Modells fehlgeschlagen</translation>
    </message>
    <message>
        <source>parse option failed</source>
        <translation>Auswerten der Optionen fehlgeschlagen</translation>
    </message>
    <message>
        <source>convert cmyk failed</source>
        <translation>CMYK-Umwandlung fehlgeschlagen</translation>
    </message>
    <message>
        <source>save tzl file failed</source>
        <translation>Speichern der tzl-Datei fehlgeschlagen</translation>
    </message>
    <message>
        <source>Model Recommend</source>
        <translation>Modellempfehlungen</translation>
    </message>
    <message>
        <source>Loading model recommendations...</source>
        <translation>Modellempfehlungen werden geladen...</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbindung wird hergestellt...</translation>
    </message>
    <message>
        <source>Loading page...</source>
        <translation>Seite wird geladen...</translation>
    </message>
    <message>
        <source>Preparing recommendations...</source>
        <translation>Empfehlungen werden vorbereitet...</translation>
    </message>
    <message>
        <source>Unable to load model recommendations</source>
        <translation>Modellempfehlungen konnten nicht geladen werden</translation>
    </message>
    <message>
        <source>Please check your network connection and try again.</source>
        <translation>Bitte prüfen Sie Ihre Netzwerkverbindung und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The page took too long to load. Please try again.</source>
        <translation>Das Laden der Seite hat zu lange gedauert. Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The page could not display its content. Please try again.</source>
        <translation>Die Seite konnte ihren Inhalt nicht anzeigen. Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The page stopped unexpectedly. Please try again.</source>
        <translation>Die Seite wurde unerwartet beendet. Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Download finished!Do you want to open folder?</source>
        <translation>Download abgeschlossen! Möchten Sie den Ordner öffnen?</translation>
    </message>
    <message>
        <source>The downloaded model is empty!</source>
        <translation>Das heruntergeladene Modell ist leer!</translation>
    </message>
    <message>
        <source>Download the recommended model file</source>
        <translation>Empfohlene Modelldatei herunterladen</translation>
    </message>
    <message>
        <source>Network exception, please check the network and try again!</source>
        <translation>Netzwerkfehler, bitte prüfen Sie das Netzwerk und versuchen Sie es erneut!</translation>
    </message>
    <message>
        <source>There are unfinished download tasks, please download and try again after completion!</source>
        <translation>Es gibt unvollständige Downloads. Bitte versuchen Sie es erneut, wenn diese abgeschlossen sind!</translation>
    </message>
    <message>
        <source>Display the model loading confirmation panel</source>
        <translation>Bestätigungsdialog beim Laden von Modellen anzeigen</translation>
    </message>
    <message>
        <source>Surface Smoothness</source>
        <translation>Oberflächenglätte</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Model Loading Confirmation</source>
        <translation>Bestätigung beim Laden von Modellen</translation>
    </message>
    <message>
        <source>Do not show again</source>
        <translation>Nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>The model is located below the platform and cannot be sliced. Please adjust it and try again!</source>
        <translation>Das Modell liegt unterhalb der Plattform und kann nicht gesliced werden. Bitte passen Sie es an und versuchen Sie es erneut!</translation>
    </message>
    <message>
        <source>After printing, polish and oil the model to achieve the transparent appearance shown in the color preview.</source>
        <translation>Polieren und ölen Sie das Modell nach dem Druck, um das transparente Aussehen der Farbvorschau zu erreichen.</translation>
    </message>
    <message>
        <source>Click to select</source>
        <translation>Zum Auswählen klicken</translation>
    </message>
    <message>
        <source>Color Selection</source>
        <translation>Farbauswahl</translation>
    </message>
    <message>
        <source>Colour you can hold, layer by layer.</source>
        <translation>Farbe zum Anfassen, Schicht für Schicht.</translation>
    </message>
    <message>
        <source>Compare before repair</source>
        <translation>Mit dem Zustand vor der Reparatur vergleichen</translation>
    </message>
    <message>
        <source>Confirm keeping repair results</source>
        <translation>Beibehalten der Reparaturergebnisse bestätigen</translation>
    </message>
    <message>
        <source>Continuing to repair other models will keep the current repair results.
Do you want to continue?</source>
        <translation>Wenn Sie weitere Modelle reparieren, werden die aktuellen Reparaturergebnisse beibehalten.
Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Degenerate faces %1; open shells %2; inconsistent shell windings %3; unreliable shells %4.</source>
        <translation>Entartete Flächen %1; offene Hüllen %2; uneinheitlich ausgerichtete Hüllen %3; unzuverlässige Hüllen %4.</translation>
    </message>
    <message>
        <source>Detected defects</source>
        <translation>Erkannte Fehler</translation>
    </message>
    <message>
        <source>Detected defects (locations may be partial)</source>
        <translation>Erkannte Fehler (Orte ggf. unvollständig)</translation>
    </message>
    <message>
        <source>Distance inward from the model surface before support infill starts. Applies to the entire print task.</source>
        <translation>Abstand von der Modelloberfläche nach innen, ab dem die Stützfüllung beginnt. Gilt für den gesamten Druckauftrag.</translation>
    </message>
    <message>
        <source>Hole repaired</source>
        <translation>Loch repariert</translation>
    </message>
    <message>
        <source>Initializing engine...</source>
        <translation>Engine wird initialisiert...</translation>
    </message>
    <message>
        <source>Keep repair results</source>
        <translation>Reparatur behalten</translation>
    </message>
    <message>
        <source>Keep repair results?</source>
        <translation>Reparaturergebnisse behalten?</translation>
    </message>
    <message>
        <source>Layer data file %1 is empty, incomplete or damaged. Please slice again.</source>
        <translation>Die Schichtdatei %1 ist leer, unvollständig oder beschädigt. Bitte erneut slicen.</translation>
    </message>
    <message>
        <source>Log Level</source>
        <translation>Protokollstufe</translation>
    </message>
    <message>
        <source>Model Repair Confirmation</source>
        <translation>Modellreparatur bestätigen</translation>
    </message>
    <message>
        <source>Models overlap! This group is disassembled and material ownership in the overlapping regions has not been assigned. Switch to assembled mode and set part priorities, or ungroup the models before printing.</source>
        <translation>Modelle überschneiden sich! Diese Gruppe ist zerlegt, und den überlappenden Bereichen ist kein Material zugeordnet. Wechseln Sie in den zusammengebauten Modus und legen Sie Teileprioritäten fest, oder heben Sie die Gruppierung vor dem Drucken auf.</translation>
    </message>
    <message>
        <source>Pure Transparent Effect</source>
        <translation>Rein transparenter Effekt</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Reparieren</translation>
    </message>
    <message>
        <source>Repair Selected Models</source>
        <translation>Ausgewählte Modelle reparieren</translation>
    </message>
    <message>
        <source>Repair failed during: %1.</source>
        <translation>Reparatur fehlgeschlagen bei: %1.</translation>
    </message>
    <message>
        <source>Repair timed out. Reduce model complexity and try again.</source>
        <translation>Zeitüberschreitung bei der Reparatur. Verringern Sie die Komplexität des Modells und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>Der Datenträger ist voll.</translation>
    </message>
    <message>
        <source>The file could not be written: %1</source>
        <translation>Die Datei konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Repair: %1 (%2 s)</source>
        <translation>Reparatur: %1 (%2 s)</translation>
    </message>
    <message>
        <source>Repaired mesh did not pass validation: reversed faces %1, holes %2, bad edges %3, intersections %4, overlaps %5.</source>
        <translation>Das reparierte Netz hat die Prüfung nicht bestanden: umgekehrte Flächen %1, Löcher %2, fehlerhafte Kanten %3, Durchdringungen %4, Überlappungen %5.</translation>
    </message>
    <message>
        <source>Restore before repair</source>
        <translation>Vor der Reparatur wiederherstellen</translation>
    </message>
    <message>
        <source>Return to repaired</source>
        <translation>Zurück zum reparierten Modell</translation>
    </message>
    <message>
        <source>Selected %1 model group(s) on this tray (%2 models total), with %3/%4 parts selected</source>
        <translation>%1 Modellgruppe(n) auf dieser Druckplatte ausgewählt (%2 Modelle insgesamt), %3/%4 Teile ausgewählt</translation>
    </message>
    <message>
        <source>Semi-transparent Effect</source>
        <translation>Halbtransparenter Effekt</translation>
    </message>
    <message>
        <source>Set this model to pure transparent effect?</source>
        <translation>Dieses Modell auf rein transparenten Effekt setzen?</translation>
    </message>
    <message>
        <source>Some shell directions could not be verified.</source>
        <translation>Einige Hüllenrichtungen konnten nicht überprüft werden.</translation>
    </message>
    <message>
        <source>Style name is invalid!</source>
        <translation>Der Stilname ist ungültig!</translation>
    </message>
    <message>
        <source>Support Infill Start Depth</source>
        <translation>Starttiefe der Stützfüllung</translation>
    </message>
    <message>
        <source>Cancelling repair</source>
        <translation>Reparatur wird abgebrochen</translation>
    </message>
    <message>
        <source>Checking input</source>
        <translation>Eingabe wird geprüft</translation>
    </message>
    <message>
        <source>Checking repaired model</source>
        <translation>Repariertes Modell wird geprüft</translation>
    </message>
    <message>
        <source>Closing holes</source>
        <translation>Löcher werden geschlossen</translation>
    </message>
    <message>
        <source>Diagnostic Logs (*.zip)</source>
        <translation>Diagnoseprotokolle (*.zip)</translation>
    </message>
    <message>
        <source>Diagnostic logs exported.</source>
        <translation>Die Diagnoseprotokolle wurden exportiert.</translation>
    </message>
    <message>
        <source>Export Diagnostic Logs...</source>
        <translation>Diagnoseprotokolle exportieren...</translation>
    </message>
    <message>
        <source>Exporting diagnostic logs...</source>
        <translation>Diagnoseprotokolle werden exportiert...</translation>
    </message>
    <message>
        <source>Failed to export diagnostic logs: %1</source>
        <translation>Export der Diagnoseprotokolle fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Inspecting mesh</source>
        <translation>Netz wird untersucht</translation>
    </message>
    <message>
        <source>Loading repaired mesh</source>
        <translation>Repariertes Netz wird geladen</translation>
    </message>
    <message>
        <source>Matching texture surfaces</source>
        <translation>Texturflächen werden zugeordnet</translation>
    </message>
    <message>
        <source>Open Log Folder</source>
        <translation>Protokollordner öffnen</translation>
    </message>
    <message>
        <source>Preparing mesh</source>
        <translation>Netz wird vorbereitet</translation>
    </message>
    <message>
        <source>Preparing texture index</source>
        <translation>Texturindex wird vorbereitet</translation>
    </message>
    <message>
        <source>Projecting texture coordinates</source>
        <translation>Texturkoordinaten werden projiziert</translation>
    </message>
    <message>
        <source>Rebuilding mesh</source>
        <translation>Netz wird neu aufgebaut</translation>
    </message>
    <message>
        <source>Transferring colors</source>
        <translation>Farben werden übertragen</translation>
    </message>
    <message>
        <source>Unable to open the log folder.</source>
        <translation>Der Protokollordner kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Updating model</source>
        <translation>Modell wird aktualisiert</translation>
    </message>
    <message>
        <source>Validating geometry</source>
        <translation>Geometrie wird geprüft</translation>
    </message>
    <message>
        <source>Writing repaired mesh</source>
        <translation>Repariertes Netz wird geschrieben</translation>
    </message>
    <message>
        <source>Tray Material</source>
        <translation>Material der Druckplatte</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Die Datei ist leer.</translation>
    </message>
    <message>
        <source>The archive is damaged: its table of contents is missing, the file may be cut short.</source>
        <translation>Das Archiv ist beschädigt: Sein Inhaltsverzeichnis fehlt, die Datei ist möglicherweise abgeschnitten.</translation>
    </message>
    <message>
        <source>The archive is damaged: its part %1 cannot be read.</source>
        <translation>Das Archiv ist beschädigt: Sein Teil %1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>This format version is not supported: %1.</source>
        <translation>Diese Formatversion wird nicht unterstützt: %1.</translation>
    </message>
    <message>
        <source>The file holds no faces: there is nothing to print.</source>
        <translation>Die Datei enthält keine Flächen: Es gibt nichts zu drucken.</translation>
    </message>
    <message>
        <source>These textures named by the material library were not found; the model is shown without them:</source>
        <translation>Diese in der Materialbibliothek genannten Texturen wurden nicht gefunden; das Modell wird ohne sie angezeigt:</translation>
    </message>
    <message>
        <source>%1 (Copy)</source>
        <translation>%1 (Kopie)</translation>
    </message>
    <message>
        <source>%1 (Copy %2)</source>
        <translation>%1 (Kopie %2)</translation>
    </message>
    <message>
        <source>The file cannot be read: %1.</source>
        <translation>Die Datei kann nicht gelesen werden: %1.</translation>
    </message>
    <message>
        <source>The file holds no OBJ data.</source>
        <translation>Die Datei enthält keine OBJ-Daten.</translation>
    </message>
    <message>
        <source>The faces name vertices that the file does not hold: %1.</source>
        <translation>Die Flächen verweisen auf Eckpunkte, die die Datei nicht enthält: %1.</translation>
    </message>
    <message>
        <source>The file holds coordinates that are not finite numbers (NaN or infinite).</source>
        <translation>Die Datei enthält Koordinaten, die keine endlichen Zahlen sind (NaN oder unendlich).</translation>
    </message>
</context>
<context>
    <name>time</name>
    <message>
        <source>Aborted</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Approved</source>
        <translation>Genehmigt</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Abgeschlossen</translation>
    </message>
    <message>
        <source>First Happen Time</source>
        <translation>Erstes Auftreten</translation>
    </message>
</context>
<context>
    <name>printQueue</name>
    <message>
        <source>Aborted</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Abgeschlossen</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Wird gedruckt</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Wartend</translation>
    </message>
</context>
<context>
    <name>status</name>
    <message>
        <source>Printing Aborted</source>
        <translation>Druck abgebrochen</translation>
    </message>
    <message>
        <source>Printing Finished</source>
        <translation>Druck abgeschlossen</translation>
    </message>
    <message>
        <source>Serious Error</source>
        <translation>Schwerer Fehler</translation>
    </message>
    <message>
        <source>Printer Initializing</source>
        <translation>Drucker wird initialisiert</translation>
    </message>
    <message>
        <source>Printer Maintenancing</source>
        <translation>Drucker wird gewartet</translation>
    </message>
    <message>
        <source>Printing Paused</source>
        <translation>Druck pausiert</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Wird gedruckt</translation>
    </message>
    <message>
        <source>Printer Recovering</source>
        <translation>Drucker wird wiederhergestellt</translation>
    </message>
    <message>
        <source>Standby: Waiting for Printing</source>
        <translation>Bereit: Warten auf Druck</translation>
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
        <translation>Leeren</translation>
    </message>
    <message>
        <source>H</source>
        <translation>Std</translation>
    </message>
    <message>
        <source>M</source>
        <translation>Min</translation>
    </message>
</context>
<context>
    <name>EstimateReportMgr</name>
    <message>
        <source>Estimate report worker is busy</source>
        <translation>Die Schätzung läuft bereits</translation>
    </message>
</context>
<context>
    <name>PartListItem</name>
    <message>
        <source>Priority %1</source>
        <translation>Priorität %1</translation>
    </message>
    <message>
        <source>Select all in group</source>
        <translation>Alle in der Gruppe auswählen</translation>
    </message>
    <message>
        <source>Part priority</source>
        <translation>Teilepriorität</translation>
    </message>
    <message>
        <source>Reset assembly</source>
        <translation>Baugruppe zurücksetzen</translation>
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
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Stützstruktur</translation>
    </message>
</context>
<context>
    <name>QAbstractSpinBox</name>
    <message>
        <source>&amp;Step up</source>
        <translation>&amp;Erhöhen</translation>
    </message>
    <message>
        <source>Step &amp;down</source>
        <translation>&amp;Verringern</translation>
    </message>
    <message>
        <source>&amp;Select All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
</context>
<context>
    <name>QColorDialog</name>
    <message>
        <source>&amp;Basic colors</source>
        <translation>&amp;Grundfarben</translation>
    </message>
    <message>
        <source>&amp;Pick Screen Color</source>
        <translation>Bildschirmfarbe &amp;wählen</translation>
    </message>
    <message>
        <source>&amp;Custom colors</source>
        <translation>&amp;Benutzerdefinierte Farben</translation>
    </message>
    <message>
        <source>&amp;Add to Custom Colors</source>
        <translation>Zu benutzerdefinierten Farben &amp;hinzufügen</translation>
    </message>
    <message>
        <source>Hu&amp;e:</source>
        <translation>Farb&amp;ton:</translation>
    </message>
    <message>
        <source>&amp;Sat:</source>
        <translation>&amp;Sättigung:</translation>
    </message>
    <message>
        <source>&amp;Val:</source>
        <translation>&amp;Hellwert:</translation>
    </message>
    <message>
        <source>&amp;Red:</source>
        <translation>&amp;Rot:</translation>
    </message>
    <message>
        <source>&amp;Green:</source>
        <translation>&amp;Grün:</translation>
    </message>
    <message>
        <source>Bl&amp;ue:</source>
        <translation>Bla&amp;u:</translation>
    </message>
    <message>
        <source>Cursor at %1, %2
Press ESC to cancel</source>
        <translation>Cursor bei %1, %2
Drücken Sie ESC zum Abbrechen</translation>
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
        <translation>Direkthilfe</translation>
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
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>Wieder&amp;herstellen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>Einf&amp;ügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Directories</source>
        <translation>Verzeichnisse</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Öffnen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>S&amp;peichern</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>Die Datei %1 existiert bereits.
Soll sie überschrieben werden?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Die Datei konnte nicht gefunden werden.
Bitte überprüfen Sie den Dateinamen.</translation>
    </message>
    <message>
        <source>My Computer</source>
        <translation>Mein Computer</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>&amp;Versteckte Dateien anzeigen</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Übergeordnetes Verzeichnis</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>Dateien des Typs:</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Verzeichnis:</translation>
    </message>
    <message>
        <source>%1
Directory not found.
Please verify the correct directory name was given.</source>
        <translation>%1
Das Verzeichnis konnte nicht gefunden werden.
Bitte überprüfen Sie den Verzeichnisnamen.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is write protected.
Do you want to delete it anyway?</source>
        <translation>&apos;%1&apos; ist schreibgeschützt.
Möchten Sie die Datei trotzdem löschen?</translation>
    </message>
    <message>
        <source>Are sure you want to delete &apos;%1&apos;?</source>
        <translation>Möchten Sie &apos;%1&apos; wirklich löschen?</translation>
    </message>
    <message>
        <source>Could not delete directory.</source>
        <translation>Das Verzeichnis konnte nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>Zuletzt besucht</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Find Directory</source>
        <translation>Verzeichnis suchen</translation>
    </message>
    <message>
        <source>Show </source>
        <translation>Zeige </translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Neues Verzeichnis</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Neues Verzeichnis</translation>
    </message>
    <message>
        <source>&amp;Choose</source>
        <translation>&amp;Auswählen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>File &amp;name:</source>
        <translation>Datei&amp;name:</translation>
    </message>
    <message>
        <source>Look in:</source>
        <translation>Suchen in:</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Neues Verzeichnis erstellen</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
</context>
<context>
    <name>QGnomeTheme</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
