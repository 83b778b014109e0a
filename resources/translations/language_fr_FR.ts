<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en_US">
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
        <translation>Vues 2D</translation>
    </message>
    <message>
        <source>3D Views</source>
        <translation>Vues 3D</translation>
    </message>
    <message>
        <source>About Tessaro</source>
        <translation>À propos de Tessaro</translation>
    </message>
    <message>
        <source>Actual</source>
        <translation>Réel</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Add to queue from local file</source>
        <translation>Ajouter à la file depuis un fichier local</translation>
    </message>
    <message>
        <source>Add Model</source>
        <translation>Ajouter un modèle</translation>
    </message>
    <message>
        <source>Add Notes</source>
        <translation>Ajouter des notes</translation>
    </message>
    <message>
        <source>Nothing was moved: this layout would leave fewer models on the tray than stand on it now.</source>
        <translation>Rien n’a été déplacé : cette disposition laisserait moins de modèles sur le plateau qu’il n’y en a maintenant.</translation>
    </message>
    <message>
        <source>Send to Printer</source>
        <translation>Envoyer à l&apos;imprimante</translation>
    </message>
    <message>
        <source>Add tray</source>
        <translation>Ajouter un plateau</translation>
    </message>
    <message>
        <source>All Models</source>
        <translation>Tous les modèles</translation>
    </message>
    <message>
        <source>Defect Detection</source>
        <translation>Détection des défauts</translation>
    </message>
    <message>
        <source>Tessaro</source>
        <translation>Tessaro</translation>
    </message>
    <message>
        <source>Copyright © Brantel. All rights reserved.</source>
        <translation>Copyright © Brantel. Tous droits réservés.</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Apply Configuration</source>
        <translation>Appliquer la configuration</translation>
    </message>
    <message>
        <source>Array</source>
        <translation>Réseau</translation>
    </message>
    <message>
        <source>Assembled</source>
        <translation>Assemblé</translation>
    </message>
    <message>
        <source>AssignIP</source>
        <translation>Attribuer une IP</translation>
    </message>
    <message>
        <source>Auto check newly-imported model</source>
        <translation>Vérifier automatiquement les modèles nouvellement importés</translation>
    </message>
    <message>
        <source>Auto layout newly-imported model</source>
        <translation>Disposer automatiquement les modèles nouvellement importés</translation>
    </message>
    <message>
        <source>Auto Layout</source>
        <translation>Disposition automatique</translation>
    </message>
    <message>
        <source>Only Layout Selected Model</source>
        <translation>Disposer uniquement le modèle sélectionné</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>Vue arrière</translation>
    </message>
    <message>
        <source>Bits</source>
        <translation>Bits</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>Vue de dessous</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Boîte</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Cancel Default</source>
        <translation>Annuler par défaut</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centimètres</translation>
    </message>
    <message>
        <source>ChangeLogs</source>
        <translation>Notes de version</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>Check for Updates after start up</source>
        <translation>Rechercher des mises à jour au démarrage</translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation>Recherche de mises à jour...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation>Effacer les fichiers récents</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Default color</source>
        <translation>Couleur par défaut</translation>
    </message>
    <message>
        <source>Colorful Line</source>
        <translation>Ligne colorée</translation>
    </message>
    <message>
        <source>Cone</source>
        <translation>Cône</translation>
    </message>
    <message>
        <source>Configure Shortcuts</source>
        <translation>Configurer les raccourcis</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connecter</translation>
    </message>
    <message>
        <source>Connect Printer</source>
        <translation>Connecter l&apos;imprimante</translation>
    </message>
    <message>
        <source>Cooling</source>
        <translation>Refroidissement</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Create new</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Create Part</source>
        <translation>Créer une pièce</translation>
    </message>
    <message>
        <source>Cuboid</source>
        <translation>Pavé</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisé</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>Cylindre</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Jour</translation>
    </message>
    <message>
        <source>Decimal Places</source>
        <translation>Décimales</translation>
    </message>
    <message>
        <source>0.x(1 decimal place)</source>
        <translation>0.x (1 décimale)</translation>
    </message>
    <message>
        <source>0.xx(2 decimal places)</source>
        <translation>0.xx (2 décimales)</translation>
    </message>
    <message>
        <source>0.xxx(3 decimal places)</source>
        <translation>0.xxx (3 décimales)</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Densité</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Détails</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Désactiver</translation>
    </message>
    <message>
        <source>Disassembled</source>
        <translation>Désassemblé</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Déconnecter</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Don&apos;t show this message again</source>
        <translation>Ne plus afficher ce message</translation>
    </message>
    <message>
        <source>Downloading file...</source>
        <translation>Téléchargement du fichier...</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Télécharger</translation>
    </message>
    <message>
        <source>Downloading log file...</source>
        <translation>Téléchargement du fichier journal...</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Dupliquer</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>Vide</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Activer</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Create Estimate Report</source>
        <translation>Créer un rapport d&apos;estimation</translation>
    </message>
    <message>
        <source>Slice Estimation</source>
        <translation>Estimation de découpe</translation>
    </message>
    <message>
        <source>Slice Estimation...</source>
        <translation>Estimation de découpe...</translation>
    </message>
    <message>
        <source>Estimated Print End Time</source>
        <translation>Heure de fin d&apos;impression estimée</translation>
    </message>
    <message>
        <source>Estimated Print Time</source>
        <translation>Durée d&apos;impression estimée</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Événement</translation>
    </message>
    <message>
        <source>Extents</source>
        <translation>Étendue</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoris</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Fit to Models</source>
        <translation>Ajuster aux modèles</translation>
    </message>
    <message>
        <source>Fit to Tray</source>
        <translation>Ajuster au plateau</translation>
    </message>
    <message>
        <source>Fit to Selection</source>
        <translation>Ajuster à la sélection</translation>
    </message>
    <message>
        <source>Fit Views</source>
        <translation>Ajuster les vues</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Grande</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Taille de police</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Petite</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>Vue de face</translation>
    </message>
    <message>
        <source>Detected Defect</source>
        <translation>Défaut détecté</translation>
    </message>
    <message>
        <source>g</source>
        <translation>g</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Grouper</translation>
    </message>
    <message>
        <source>Show Guided Tour</source>
        <translation>Afficher la visite guidée</translation>
    </message>
    <message>
        <source>Happen Count</source>
        <translation>Nombre d&apos;occurrences</translation>
    </message>
    <message>
        <source>h</source>
        <translation>h</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Product Link</source>
        <translation>Lien du produit</translation>
    </message>
    <message>
        <source>Hide Models</source>
        <translation>Masquer les modèles</translation>
    </message>
    <message>
        <source>Home View</source>
        <translation>Vue d&apos;accueil</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Pouces</translation>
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
        <translation>Propriétés</translation>
    </message>
    <message>
        <source>Delta</source>
        <translation>Écart</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>MeshInfo</source>
        <translation>Infos du maillage</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Models Infomation</source>
        <translation>Informations sur les modèles</translation>
    </message>
    <message>
        <source>Models Count</source>
        <translation>Nombre de modèles</translation>
    </message>
    <message>
        <source>Point Count</source>
        <translation>Nombre de points</translation>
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
        <translation>Saisir le nom du fichier</translation>
    </message>
    <message>
        <source>Printer Renaming</source>
        <translation>Renommer l&apos;imprimante</translation>
    </message>
    <message>
        <source>Installed Ink</source>
        <translation>Encre installée</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Couches</translation>
    </message>
    <message>
        <source>Layer Height</source>
        <translation>Hauteur de couche</translation>
    </message>
    <message>
        <source>Layout Method</source>
        <translation>Méthode de disposition</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>Vue de gauche</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Plage</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Ligne</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>Load File...</source>
        <translation>Charger un fichier...</translation>
    </message>
    <message>
        <source>Loading file</source>
        <translation>Chargement du fichier</translation>
    </message>
    <message>
        <source>Machine Material</source>
        <translation>Matériau de la machine</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Matériau</translation>
    </message>
    <message>
        <source>Material Box</source>
        <translation>Boîte de matériaux</translation>
    </message>
    <message>
        <source>Material Density</source>
        <translation>Densité du matériau</translation>
    </message>
    <message>
        <source>Material Type</source>
        <translation>Type de matériau</translation>
    </message>
    <message>
        <source>Meters</source>
        <translation>Mètres</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimètres</translation>
    </message>
    <message>
        <source>Minimum Area</source>
        <translation>Surface minimale</translation>
    </message>
    <message>
        <source>Min Support Wrapping</source>
        <translation>Enveloppe de support minimale</translation>
    </message>
    <message>
        <source>Minimum Y</source>
        <translation>Y minimal</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Miroir</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>Miroir X</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Miroir Y</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Miroir Z</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>Manquant</translation>
    </message>
    <message>
        <source>Model Name</source>
        <translation>Nom du modèle</translation>
    </message>
    <message>
        <source>Model Selection</source>
        <translation>Sélection de modèles</translation>
    </message>
    <message>
        <source>Model Views</source>
        <translation>Vues du modèle</translation>
    </message>
    <message>
        <source>Printer Volume</source>
        <translation>Volume de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Model Weight</source>
        <translation>Poids du modèle</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Déplacer</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Descendre</translation>
    </message>
    <message>
        <source>Move to Top</source>
        <translation>Placer en haut</translation>
    </message>
    <message>
        <source>Move to Tray</source>
        <translation>Déplacer vers le plateau</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Monter</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Nouveau projet</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>Étape suivante</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>No Printing Task</source>
        <translation>Aucune tâche d&apos;impression</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Not Connected</source>
        <translation>Non connecté</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>Non installé</translation>
    </message>
    <message>
        <source>Not Selected</source>
        <translation>Non sélectionné</translation>
    </message>
    <message>
        <source>Not Ready</source>
        <translation>Pas prêt</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Numéro</translation>
    </message>
    <message>
        <source>Official Website</source>
        <translation>Site officiel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation>Sur la plateforme</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Open Faces</source>
        <translation>Faces ouvertes</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>Option</translation>
    </message>
    <message>
        <source>Orthogonal</source>
        <translation>Orthogonale</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Color Preview</source>
        <translation>Aperçu des couleurs</translation>
    </message>
    <message>
        <source>Out of date</source>
        <translation>Obsolète</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Paramètre</translation>
    </message>
    <message>
        <source>Part List</source>
        <translation>Liste des pièces</translation>
    </message>
    <message>
        <source>Material Sum</source>
        <translation>Total de matériau</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Motif</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Perspective</translation>
    </message>
    <message>
        <source>Selected Models</source>
        <translation>Modèles sélectionnés</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Nuage de points</translation>
    </message>
    <message>
        <source>Precision</source>
        <translation>Précision</translation>
    </message>
    <message>
        <source>Display Settings</source>
        <translation>Paramètres d&apos;affichage</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>Paramètres généraux</translation>
    </message>
    <message>
        <source>Privacy Settings</source>
        <translation>Paramètres de confidentialité</translation>
    </message>
    <message>
        <source>Shortcuts Settings</source>
        <translation>Paramètres des raccourcis</translation>
    </message>
    <message>
        <source>Units Contorls</source>
        <translation>Contrôle des unités</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Prev Step</source>
        <translation>Étape précédente</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Print Aborted Time</source>
        <translation>Heure d&apos;interruption de l&apos;impression</translation>
    </message>
    <message>
        <source>Print End Time</source>
        <translation>Heure de fin d&apos;impression</translation>
    </message>
    <message>
        <source>Print History</source>
        <translation>Historique d&apos;impression</translation>
    </message>
    <message>
        <source>Print Date</source>
        <translation>Date d&apos;impression</translation>
    </message>
    <message>
        <source>Print Progress</source>
        <translation>Progression de l&apos;impression</translation>
    </message>
    <message>
        <source>Print Queue</source>
        <translation>File d&apos;impression</translation>
    </message>
    <message>
        <source>Print Start Time</source>
        <translation>Heure de début d&apos;impression</translation>
    </message>
    <message>
        <source>Print Time</source>
        <translation>Durée d&apos;impression</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Imprimante</translation>
    </message>
    <message>
        <source>Prism</source>
        <translation>Prisme</translation>
    </message>
    <message>
        <source>Automatically send usage statistics to brantel</source>
        <translation>Envoyer automatiquement les statistiques d&apos;utilisation à brantel</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>r</source>
        <translation>r</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Fichiers récents</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Remaining Print Time</source>
        <translation>Durée d&apos;impression restante</translation>
    </message>
    <message>
        <source>Remove From Group</source>
        <translation>Retirer du groupe</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Repair All Model</source>
        <translation>Réparer tous les modèles</translation>
    </message>
    <message>
        <source>Report Download</source>
        <translation>Téléchargement du rapport</translation>
    </message>
    <message>
        <source>Reprint</source>
        <translation>Réimprimer</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>Vue de droite</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Pivoter</translation>
    </message>
    <message>
        <source>Rounded Box</source>
        <translation>Boîte arrondie</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Enregistrer sous...</translation>
    </message>
    <message>
        <source>Save Path</source>
        <translation>Chemin d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Save Name</source>
        <translation>Nom d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Enregistrer le projet</translation>
    </message>
    <message>
        <source>Generate Report</source>
        <translation>Générer le rapport</translation>
    </message>
    <message>
        <source>Slice and Save</source>
        <translation>Découper et enregistrer</translation>
    </message>
    <message>
        <source>Saving file</source>
        <translation>Enregistrement du fichier</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Mettre à l&apos;échelle</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scanner</translation>
    </message>
    <message>
        <source>Scan for printers</source>
        <translation>Rechercher des imprimantes</translation>
    </message>
    <message>
        <source>Search Keyword</source>
        <translation>Mot-clé de recherche</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Delete All Models</source>
        <translation>Supprimer tous les modèles</translation>
    </message>
    <message>
        <source>Show All Models</source>
        <translation>Afficher tous les modèles</translation>
    </message>
    <message>
        <source>Add Standard Models</source>
        <translation>Ajouter des modèles standard</translation>
    </message>
    <message>
        <source>Select a slice data directory</source>
        <translation>Sélectionner un dossier de données de découpe</translation>
    </message>
    <message>
        <source>Select a file for loading</source>
        <translation>Sélectionner un fichier à charger</translation>
    </message>
    <message>
        <source>Select a path for saving file</source>
        <translation>Sélectionner un chemin d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Select Time</source>
        <translation>Sélectionner l&apos;heure</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Sélectionné</translation>
    </message>
    <message>
        <source>Self Intersections</source>
        <translation>Auto-intersections</translation>
    </message>
    <message>
        <source>Streaming printing file...</source>
        <translation>Transfert du fichier d&apos;impression...</translation>
    </message>
    <message>
        <source>Set As Default</source>
        <translation>Définir par défaut</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centrer</translation>
    </message>
    <message>
        <source>Set color</source>
        <translation>Définir la couleur</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Restaurer les valeurs par défaut</translation>
    </message>
    <message>
        <source>Set Dimensions</source>
        <translation>Définir les dimensions</translation>
    </message>
    <message>
        <source>Maximun</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Set Position</source>
        <translation>Définir la position</translation>
    </message>
    <message>
        <source>Set Rotation</source>
        <translation>Définir la rotation</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Forme</translation>
    </message>
    <message>
        <source>SLC Display Precision</source>
        <translation>Précision d&apos;affichage SLC</translation>
    </message>
    <message>
        <source>Slice Layers</source>
        <translation>Couches de découpe</translation>
    </message>
    <message>
        <source>Layer Number</source>
        <translation>Numéro de couche</translation>
    </message>
    <message>
        <source>Slicing models...</source>
        <translation>Découpe des modèles...</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Texture</translation>
    </message>
    <message>
        <source>Space Between Models</source>
        <translation>Espacement entre les modèles</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Espacement</translation>
    </message>
    <message>
        <source>Cube</source>
        <translation>Cube</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>Sphère</translation>
    </message>
    <message>
        <source>Perfume Bottle</source>
        <translation>Flacon de parfum</translation>
    </message>
    <message>
        <source>Palette Cone</source>
        <translation>Cône de palette</translation>
    </message>
    <message>
        <source>Start Estimate</source>
        <translation>Lancer l&apos;estimation</translation>
    </message>
    <message>
        <source>Start Search</source>
        <translation>Lancer la recherche</translation>
    </message>
    <message>
        <source>Structure Material</source>
        <translation>Matériau de structure</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Sum</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Support Material Sum</source>
        <translation>Total de matériau de support</translation>
    </message>
    <message>
        <source>Support Material</source>
        <translation>Matériau de support</translation>
    </message>
    <message>
        <source>Dark Theme</source>
        <translation>Thème sombre</translation>
    </message>
    <message>
        <source>Light Theme</source>
        <translation>Thème clair</translation>
    </message>
    <message>
        <source>UI Theme</source>
        <translation>Thème de l&apos;interface</translation>
    </message>
    <message>
        <source>Tint</source>
        <translation>Teinte</translation>
    </message>
    <message>
        <source>to</source>
        <translation>à</translation>
    </message>
    <message>
        <source>tol</source>
        <translation>tol</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>Vue de dessus</translation>
    </message>
    <message>
        <source>Complete Tour</source>
        <translation>Terminer la visite</translation>
    </message>
    <message>
        <source>Skip the tour</source>
        <translation>Passer la visite</translation>
    </message>
    <message>
        <source>Take a Tour</source>
        <translation>Faire la visite</translation>
    </message>
    <message>
        <source>Printer Ink Color</source>
        <translation>Couleur d&apos;encre de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Tray Name</source>
        <translation>Nom du plateau</translation>
    </message>
    <message>
        <source>Trays</source>
        <translation>Plateaux</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>Dissocier</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>Mise à l&apos;échelle uniforme</translation>
    </message>
    <message>
        <source>Display Units</source>
        <translation>Unités d&apos;affichage</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>Manuel d&apos;utilisation</translation>
    </message>
    <message>
        <source>Quick Start</source>
        <translation>Démarrage rapide</translation>
    </message>
    <message>
        <source>Using</source>
        <translation>En cours d&apos;utilisation</translation>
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
        <translation>Affichage</translation>
    </message>
    <message>
        <source>View Faulty Model Only</source>
        <translation>Afficher uniquement les modèles défectueux</translation>
    </message>
    <message>
        <source>View Tray</source>
        <translation>Afficher le plateau</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Poids</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanc</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>X-Axis</source>
        <translation>Axe X</translation>
    </message>
    <message>
        <source>X Scale Ratio</source>
        <translation>Facteur d&apos;échelle X</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Y-Axis</source>
        <translation>Axe Y</translation>
    </message>
    <message>
        <source>Y Scale Ratio</source>
        <translation>Facteur d&apos;échelle Y</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Jaune</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>z</source>
        <translation>z</translation>
    </message>
    <message>
        <source>Z Scale Ratio</source>
        <translation>Facteur d&apos;échelle Z</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Micrologiciel</translation>
    </message>
    <message>
        <source>Update Time</source>
        <translation>Heure de mise à jour</translation>
    </message>
    <message>
        <source>Platform Information</source>
        <translation>Informations sur la plateforme</translation>
    </message>
    <message>
        <source>Printer Type</source>
        <translation>Type d&apos;imprimante</translation>
    </message>
    <message>
        <source>Build Size</source>
        <translation>Taille de construction</translation>
    </message>
    <message>
        <source>Estimate Information</source>
        <translation>Informations d&apos;estimation</translation>
    </message>
    <message>
        <source>Print Information</source>
        <translation>Informations d&apos;impression</translation>
    </message>
    <message>
        <source>Create Time</source>
        <translation>Heure de création</translation>
    </message>
    <message>
        <source>Print Status</source>
        <translation>État de l&apos;impression</translation>
    </message>
    <message>
        <source>Model Size</source>
        <translation>Taille du modèle</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Couleur d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>CMYK Color Picker</source>
        <translation>Sélecteur de couleur CMJN</translation>
    </message>
    <message>
        <source>Filling Material</source>
        <translation>Matériau de remplissage</translation>
    </message>
    <message>
        <source>Glossy</source>
        <translation>Brillant</translation>
    </message>
    <message>
        <source>Heavy</source>
        <translation>Lourd</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Léger</translation>
    </message>
    <message>
        <source>Matte</source>
        <translation>Mat</translation>
    </message>
    <message>
        <source>Model Colour</source>
        <translation>Couleur du modèle</translation>
    </message>
    <message>
        <source>Color Selection(Default overlay texture)</source>
        <translation>Sélection de couleur (recouvre la texture par défaut)</translation>
    </message>
    <message>
        <source>Override Texture</source>
        <translation>Remplacer la texture</translation>
    </message>
    <message>
        <source>RGB Color Picker</source>
        <translation>Sélecteur de couleur RVB</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Support Strength</source>
        <translation>Résistance du support</translation>
    </message>
    <message>
        <source>Surface Effect</source>
        <translation>Effet de surface</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>%1 model has been selected from this tray (out of %2)</source>
        <translation>%1 modèle(s) sélectionné(s) sur ce plateau (sur %2)</translation>
    </message>
    <message>
        <source>Polishing Layer</source>
        <translation>Couche de polissage</translation>
    </message>
    <message>
        <source>Fix</source>
        <translation>Réparer</translation>
    </message>
    <message>
        <source>Fix Model</source>
        <translation>Réparer le modèle</translation>
    </message>
    <message>
        <source>Repairing model...</source>
        <translation>Réparation du modèle...</translation>
    </message>
    <message>
        <source>Repair successful</source>
        <translation>Réparation réussie</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Inverted Normals</source>
        <translation>Normales inversées</translation>
    </message>
    <message>
        <source>Bad Edges</source>
        <translation>Arêtes défectueuses</translation>
    </message>
    <message>
        <source>Bad Contours</source>
        <translation>Contours défectueux</translation>
    </message>
    <message>
        <source>Near Bad Edges</source>
        <translation>Arêtes presque défectueuses</translation>
    </message>
    <message>
        <source>Holes</source>
        <translation>Trous</translation>
    </message>
    <message>
        <source>Shells</source>
        <translation>Coques</translation>
    </message>
    <message>
        <source>Overlapped Triangles</source>
        <translation>Triangles superposés</translation>
    </message>
    <message>
        <source>Intersected Triangles</source>
        <translation>Triangles sécants</translation>
    </message>
    <message>
        <source>Abort Print</source>
        <translation>Interrompre l&apos;impression</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Customer Usage</source>
        <translation>Utilisation client</translation>
    </message>
    <message>
        <source>Device Camera</source>
        <translation>Caméra de l&apos;appareil</translation>
    </message>
    <message>
        <source>Printer Status</source>
        <translation>État de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Version du micrologiciel</translation>
    </message>
    <message>
        <source>Mac Address</source>
        <translation>Adresse MAC</translation>
    </message>
    <message>
        <source>Model Material Comsumption</source>
        <translation>Consommation de matériau du modèle</translation>
    </message>
    <message>
        <source>Pause Print</source>
        <translation>Mettre l&apos;impression en pause</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Total Printed Layer</source>
        <translation>Total des couches imprimées</translation>
    </message>
    <message>
        <source>Printer Error</source>
        <translation>Erreur de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Printer Information</source>
        <translation>Informations sur l&apos;imprimante</translation>
    </message>
    <message>
        <source>Printer Total Time</source>
        <translation>Durée totale de fonctionnement de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Printing Total Time</source>
        <translation>Durée totale d&apos;impression</translation>
    </message>
    <message>
        <source>Remaining Memory</source>
        <translation>Mémoire restante</translation>
    </message>
    <message>
        <source>Restart Last Time</source>
        <translation>Dernier redémarrage</translation>
    </message>
    <message>
        <source>Software License</source>
        <translation>Licence du logiciel</translation>
    </message>
    <message>
        <source>Support Material Comsumption</source>
        <translation>Consommation de matériau de support</translation>
    </message>
    <message>
        <source>Ui Version</source>
        <translation>Version de l&apos;interface</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vidéo</translation>
    </message>
    <message>
        <source>Initialize failed(No device)!</source>
        <translation>Échec de l&apos;initialisation (aucun appareil) !</translation>
    </message>
    <message>
        <source>Are you sure to pause printing?</source>
        <translation>Voulez-vous vraiment mettre l&apos;impression en pause ?</translation>
    </message>
    <message>
        <source>Are you sure to abort printing?</source>
        <translation>Voulez-vous vraiment interrompre l&apos;impression ?</translation>
    </message>
    <message>
        <source>Get task details failed!</source>
        <translation>Impossible d&apos;obtenir les détails de la tâche !</translation>
    </message>
    <message>
        <source>Query task name failed!</source>
        <translation>Impossible de récupérer le nom de la tâche !</translation>
    </message>
    <message>
        <source>Printing has been paused, please check at the printer!</source>
        <translation>L&apos;impression a été mise en pause, veuillez vérifier l&apos;imprimante !</translation>
    </message>
    <message>
        <source>System Prompt</source>
        <translation>Message système</translation>
    </message>
    <message>
        <source>View model defects</source>
        <translation>Afficher les défauts du modèle</translation>
    </message>
    <message>
        <source>Some models have defects, which may cause printing issues.</source>
        <translation>Certains modèles présentent des défauts susceptibles de causer des problèmes d&apos;impression.</translation>
    </message>
    <message>
        <source>Model Overlap</source>
        <translation>Chevauchement de modèles</translation>
    </message>
    <message>
        <source>Models overlap! Unable to print. Please adjust the models and try again!</source>
        <translation>Des modèles se chevauchent ! Impression impossible. Veuillez ajuster les modèles et réessayer !</translation>
    </message>
    <message>
        <source>Model Out of Frame</source>
        <translation>Modèle hors cadre</translation>
    </message>
    <message>
        <source>model out of platform frame!</source>
        <translation>Modèle hors du cadre de la plateforme !</translation>
    </message>
    <message>
        <source>Ink Information</source>
        <translation>Informations sur l&apos;encre</translation>
    </message>
    <message>
        <source>Insufficient ink(%1) remaining, unable to print, please refill ink and try again!</source>
        <translation>Encre (%1) insuffisante, impression impossible. Veuillez recharger l&apos;encre et réessayer !</translation>
    </message>
    <message>
        <source>Ink(%1) level detection failed, please check if it is installed correctly!</source>
        <translation>Échec de la détection du niveau d&apos;encre (%1), veuillez vérifier qu&apos;elle est correctement installée !</translation>
    </message>
    <message>
        <source>Ink(%1) temperature abnormal, unable to print, please check and try again!</source>
        <translation>Température de l&apos;encre (%1) anormale, impression impossible. Veuillez vérifier et réessayer !</translation>
    </message>
    <message>
        <source>Show ink details</source>
        <translation>Afficher les détails de l&apos;encre</translation>
    </message>
    <message>
        <source>Detection Item</source>
        <translation>Élément de détection</translation>
    </message>
    <message>
        <source>Total faces</source>
        <translation>Nombre total de faces</translation>
    </message>
    <message>
        <source>The newly-imported models has defects!Do you want to check out?</source>
        <translation>Les modèles nouvellement importés présentent des défauts ! Voulez-vous les examiner ?</translation>
    </message>
    <message>
        <source>Base Selection</source>
        <translation>Sélection de la base</translation>
    </message>
    <message>
        <source>Max Plane</source>
        <translation>Plan maximal</translation>
    </message>
    <message>
        <source>Manual Base Selection</source>
        <translation>Sélection manuelle de la base</translation>
    </message>
    <message>
        <source>Only the base selection of a single model part is supported.
Cannot support base selection for multiple model parts or group models.</source>
        <translation>La sélection de la base n&apos;est possible que pour une seule pièce de modèle.
Elle n&apos;est pas possible pour plusieurs pièces ou des modèles groupés.</translation>
    </message>
    <message>
        <source>Printer Connected</source>
        <translation>Imprimante connectée</translation>
    </message>
    <message>
        <source>Printer Disconnected</source>
        <translation>Imprimante déconnectée</translation>
    </message>
    <message>
        <source>Printer Name</source>
        <translation>Nom de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Printer IP</source>
        <translation>IP de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Ink Type</source>
        <translation>Type d&apos;encre</translation>
    </message>
    <message>
        <source>Style Volumn</source>
        <translation>Volume du style</translation>
    </message>
    <message>
        <source>Slice Estimation Information</source>
        <translation>Informations d&apos;estimation de découpe</translation>
    </message>
    <message>
        <source>Task Details</source>
        <translation>Détails de la tâche</translation>
    </message>
    <message>
        <source>Task Name</source>
        <translation>Nom de la tâche</translation>
    </message>
    <message>
        <source>Submit Time</source>
        <translation>Heure de soumission</translation>
    </message>
    <message>
        <source>Open All</source>
        <translation>Tout ouvert</translation>
    </message>
    <message>
        <source>Partially Open</source>
        <translation>Partiellement ouvert</translation>
    </message>
    <message>
        <source>Print Time Duration</source>
        <translation>Durée d&apos;impression</translation>
    </message>
    <message>
        <source>Estimate Time Duration</source>
        <translation>Durée estimée</translation>
    </message>
    <message>
        <source>Print Layers</source>
        <translation>Couches imprimées</translation>
    </message>
    <message>
        <source>Model Information</source>
        <translation>Informations sur le modèle</translation>
    </message>
    <message>
        <source>Print Size</source>
        <translation>Taille d&apos;impression</translation>
    </message>
    <message>
        <source>Ink Estimate Usage</source>
        <translation>Consommation d&apos;encre estimée</translation>
    </message>
    <message>
        <source>Ink Usage</source>
        <translation>Consommation d&apos;encre</translation>
    </message>
    <message>
        <source>Ink Name</source>
        <translation>Nom de l&apos;encre</translation>
    </message>
    <message>
        <source>Usage</source>
        <translation>Consommation</translation>
    </message>
    <message>
        <source>Total Ink Usage</source>
        <translation>Consommation totale d&apos;encre</translation>
    </message>
    <message>
        <source>Estimate Total Ink Usage</source>
        <translation>Consommation totale d&apos;encre estimée</translation>
    </message>
    <message>
        <source>There is currently no print data available!</source>
        <translation>Aucune donnée d&apos;impression disponible pour le moment !</translation>
    </message>
    <message>
        <source>No progress</source>
        <translation>Aucune progression</translation>
    </message>
    <message>
        <source>Print Task Overview</source>
        <translation>Aperçu de la tâche d&apos;impression</translation>
    </message>
    <message>
        <source>Ink Remaining</source>
        <translation>Encre restante</translation>
    </message>
    <message>
        <source>The task name is invalid!</source>
        <translation>Le nom de la tâche n&apos;est pas valide !</translation>
    </message>
    <message>
        <source>Abnormal printer connection!</source>
        <translation>Connexion à l&apos;imprimante anormale !</translation>
    </message>
    <message>
        <source>Print Mode</source>
        <translation>Mode d&apos;impression</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>Mode standard</translation>
    </message>
    <message>
        <source>Transparent Mode</source>
        <translation>Mode transparent</translation>
    </message>
    <message>
        <source>Please enter task name!</source>
        <translation>Veuillez saisir le nom de la tâche !</translation>
    </message>
    <message>
        <source>Please select the save path!</source>
        <translation>Veuillez sélectionner le chemin d&apos;enregistrement !</translation>
    </message>
    <message>
        <source>Please select model first!</source>
        <translation>Veuillez d&apos;abord sélectionner un modèle !</translation>
    </message>
    <message>
        <source>Please load the model first!</source>
        <translation>Veuillez d&apos;abord charger le modèle !</translation>
    </message>
    <message>
        <source>There are models with too small volume that may cause slicing or printing failures. continue?</source>
        <translation>Certains modèles ont un volume trop petit, ce qui peut faire échouer la découpe ou l&apos;impression. Continuer ?</translation>
    </message>
    <message>
        <source>There are models with too small volume that cannot be sliced or printed. Please adjust the models!</source>
        <translation>Certains modèles ont un volume trop petit pour être découpés ou imprimés. Veuillez ajuster les modèles !</translation>
    </message>
    <message>
        <source>Auto detect the defects of newly-imported models</source>
        <translation>Détecter automatiquement les défauts des modèles nouvellement importés</translation>
    </message>
    <message>
        <source>The current printer is in use and cannot be connected. Please disconnect the printer first!</source>
        <translation>L&apos;imprimante actuelle est utilisée et ne peut pas être connectée. Veuillez d&apos;abord déconnecter l&apos;imprimante !</translation>
    </message>
    <message>
        <source>The task has been paused. Please check on the printer and restart the task!</source>
        <translation>La tâche a été mise en pause. Veuillez vérifier l&apos;imprimante et relancer la tâche !</translation>
    </message>
    <message>
        <source>Paused task failed!</source>
        <translation>Échec de la mise en pause de la tâche !</translation>
    </message>
    <message>
        <source>The task has been aborted!</source>
        <translation>La tâche a été interrompue !</translation>
    </message>
    <message>
        <source>Aborted task failed!</source>
        <translation>Échec de l&apos;interruption de la tâche !</translation>
    </message>
    <message>
        <source>Slicing and sending...</source>
        <translation>Découpe et envoi...</translation>
    </message>
    <message>
        <source>Detecting model defects...</source>
        <translation>Détection des défauts du modèle...</translation>
    </message>
    <message>
        <source>Ink</source>
        <translation>Encre</translation>
    </message>
    <message>
        <source>Layer data is empty!</source>
        <translation>Les données de couche sont vides !</translation>
    </message>
    <message>
        <source>Compress slice data %1 failed!</source>
        <translation>Échec de la compression des données de découpe %1 !</translation>
    </message>
    <message>
        <source>All your printers</source>
        <translation>Toutes vos imprimantes</translation>
    </message>
    <message>
        <source>Tools for optimizing prints</source>
        <translation>Outils d&apos;optimisation des impressions</translation>
    </message>
    <message>
        <source>Organizing your project</source>
        <translation>Organiser votre projet</translation>
    </message>
    <message>
        <source>Validate before printing</source>
        <translation>Valider avant d&apos;imprimer</translation>
    </message>
    <message>
        <source>Welcome to Tessaro</source>
        <translation>Bienvenue dans Tessaro</translation>
    </message>
    <message>
        <source>Your local and remote printers appear in the printer menu.See which printers are available, their progress, material levels, job queues and even the camera feed if available.</source>
        <translation>Vos imprimantes locales et distantes apparaissent dans le menu Imprimante. Voyez quelles imprimantes sont disponibles, leur progression, leurs niveaux de matériau, leurs files de tâches et même le flux de la caméra s&apos;il est disponible.</translation>
    </message>
    <message>
        <source>Tessaro is powerful &amp; easy-to-use 3D printing software for professional CAD users.</source>
        <translation>Tessaro est un logiciel d&apos;impression 3D puissant et facile à utiliser pour les utilisateurs professionnels de CAO.</translation>
    </message>
    <message>
        <source>Optimize your tray arrangements, assign material properties, move, rotate, and scale models using these tools.</source>
        <translation>Optimisez la disposition de vos plateaux, attribuez des propriétés de matériau, déplacez, faites pivoter et mettez à l&apos;échelle vos modèles avec ces outils.</translation>
    </message>
    <message>
        <source>The project panel lets you manage 3D files you insert and gives an overview of your print trays.</source>
        <translation>Le panneau de projet vous permet de gérer les fichiers 3D insérés et donne un aperçu de vos plateaux d&apos;impression.</translation>
    </message>
    <message>
        <source>Tessaro automatically arranges your model onto trays to save your time.</source>
        <translation>Tessaro dispose automatiquement vos modèles sur les plateaux pour vous faire gagner du temps.</translation>
    </message>
    <message>
        <source>Directly prepare and print CAD files to a range of professional Brantel 3D printers.</source>
        <translation>Préparez et imprimez directement des fichiers CAO sur une gamme d&apos;imprimantes 3D professionnelles Brantel.</translation>
    </message>
    <message>
        <source>Load, filter, and export the printer history for your local printers.</source>
        <translation>Chargez, filtrez et exportez l&apos;historique d&apos;impression de vos imprimantes locales.</translation>
    </message>
    <message>
        <source>Efficiently schedule and monitor print jobs for multiple printers.</source>
        <translation>Planifiez et surveillez efficacement les tâches d&apos;impression de plusieurs imprimantes.</translation>
    </message>
    <message>
        <source>View models let you view the exact toolpaths of your prints and repair any mesh issues whit your models.</source>
        <translation>Les vues du modèle vous montrent les trajectoires exactes de vos impressions et vous permettent de réparer les problèmes de maillage de vos modèles.</translation>
    </message>
    <message>
        <source>Array selected models.</source>
        <translation>Créer un réseau des modèles sélectionnés.</translation>
    </message>
    <message>
        <source>Automatically layout selected models.</source>
        <translation>Disposer automatiquement les modèles sélectionnés.</translation>
    </message>
    <message>
        <source>Create simple parts based on parameters.</source>
        <translation>Créer des pièces simples à partir de paramètres.</translation>
    </message>
    <message>
        <source>Select and mirror models.</source>
        <translation>Sélectionner des modèles et les mettre en miroir.</translation>
    </message>
    <message>
        <source>Select models and change their positions.</source>
        <translation>Sélectionner des modèles et modifier leur position.</translation>
    </message>
    <message>
        <source>Select models and change rotate angle.</source>
        <translation>Sélectionner des modèles et modifier l&apos;angle de rotation.</translation>
    </message>
    <message>
        <source>Select models and set scale size.</source>
        <translation>Sélectionner des modèles et définir l&apos;échelle.</translation>
    </message>
    <message>
        <source>Directory name for slicing data</source>
        <translation>Nom du dossier des données de découpe</translation>
    </message>
    <message>
        <source>Set up modeling styles. You can add styles and modify parameters.</source>
        <translation>Configurer les styles de modélisation. Vous pouvez ajouter des styles et modifier les paramètres.</translation>
    </message>
    <message>
        <source>Printer connection is required for slicing functions</source>
        <translation>Les fonctions de découpe nécessitent une connexion à l&apos;imprimante</translation>
    </message>
    <message>
        <source>The optimized algorithm can now slice even partially defective models,
allowing printable models to proceed without external repairs.</source>
        <translation>L&apos;algorithme optimisé peut désormais découper des modèles partiellement défectueux,
permettant aux modèles imprimables de continuer sans réparation externe.</translation>
    </message>
    <message>
        <source>Somthing went wrong during auto layout models!</source>
        <translation>Une erreur s&apos;est produite lors de la disposition automatique des modèles !</translation>
    </message>
    <message>
        <source>An error occurred while accessing the server.</source>
        <translation>Une erreur s&apos;est produite lors de l&apos;accès au serveur.</translation>
    </message>
    <message>
        <source>Model checking task is in progress, do you want to abort it?</source>
        <translation>Une vérification de modèle est en cours, voulez-vous l&apos;interrompre ?</translation>
    </message>
    <message>
        <source>Saving file task is in progress, do you want to abort it?</source>
        <translation>Un enregistrement de fichier est en cours, voulez-vous l&apos;interrompre ?</translation>
    </message>
    <message>
        <source>Send file task is in progress, do you want to abort it?</source>
        <translation>Un envoi de fichier est en cours, voulez-vous l&apos;interrompre ?</translation>
    </message>
    <message>
        <source>Slice task is in progress, do you want to abort it?</source>
        <translation>Une découpe est en cours, voulez-vous l&apos;interrompre ?</translation>
    </message>
    <message>
        <source>Slice estimation is in progress. Are you sure you want to abort it?</source>
        <translation>Une estimation de découpe est en cours. Voulez-vous vraiment l&apos;interrompre ?</translation>
    </message>
    <message>
        <source>The file %1 already exists. Do you want to overwrite it?</source>
        <translation>Le fichier %1 existe déjà. Voulez-vous le remplacer ?</translation>
    </message>
    <message>
        <source>Connect failed!</source>
        <translation>Échec de la connexion !</translation>
    </message>
    <message>
        <source>Network error!</source>
        <translation>Erreur réseau !</translation>
    </message>
    <message>
        <source>Do you want to check newly-imported models?</source>
        <translation>Voulez-vous vérifier les modèles nouvellement importés ?</translation>
    </message>
    <message>
        <source>Something went wrong during download file!</source>
        <translation>Une erreur s&apos;est produite lors du téléchargement du fichier !</translation>
    </message>
    <message>
        <source>The config file is saved!</source>
        <translation>Le fichier de configuration a été enregistré !</translation>
    </message>
    <message>
        <source>The config file is loaded!</source>
        <translation>Le fichier de configuration a été chargé !</translation>
    </message>
    <message>
        <source>The task name is overlap with printing task,please rename it before upload!</source>
        <translation>Le nom de la tâche est identique à celui d&apos;une tâche en cours d&apos;impression, veuillez le renommer avant l&apos;envoi !</translation>
    </message>
    <message>
        <source>The file name is too long.</source>
        <translation>Le nom du fichier est trop long.</translation>
    </message>
    <message>
        <source>Fix model failed!</source>
        <translation>Échec de la réparation du modèle !</translation>
    </message>
    <message>
        <source>Please input color notes</source>
        <translation>Veuillez saisir des notes de couleur</translation>
    </message>
    <message>
        <source>Please input ip address</source>
        <translation>Veuillez saisir une adresse IP</translation>
    </message>
    <message>
        <source>Please input new file name</source>
        <translation>Veuillez saisir un nouveau nom de fichier</translation>
    </message>
    <message>
        <source>Please input new printer name</source>
        <translation>Veuillez saisir un nouveau nom d&apos;imprimante</translation>
    </message>
    <message>
        <source>Please input slice file name</source>
        <translation>Veuillez saisir le nom du fichier de découpe</translation>
    </message>
    <message>
        <source>Load file failed</source>
        <translation>Échec du chargement du fichier</translation>
    </message>
    <message>
        <source>Not support open multiple files once a time, except that file type is STL or OBJ or 3MF or STP or STEP or PLY or FBX or GLB or GLTF or WRL .</source>
        <translation>Impossible d&apos;ouvrir plusieurs fichiers à la fois, sauf pour les fichiers de type STL, OBJ, 3MF, STP, STEP, PLY, FBX, GLB, GLTF ou WRL.</translation>
    </message>
    <message>
        <source>This model is off the platform, do you want to put it on the platform?</source>
        <translation>Ce modèle est hors de la plateforme, voulez-vous le placer sur la plateforme ?</translation>
    </message>
    <message>
        <source>Models are off the platform, are you sure to continue slicing?</source>
        <translation>Des modèles sont hors de la plateforme, voulez-vous vraiment continuer la découpe ?</translation>
    </message>
    <message>
        <source>Over-heighted after adding raft, are you sure to continue slicing?</source>
        <translation>Hauteur dépassée après l&apos;ajout du radeau, voulez-vous vraiment continuer la découpe ?</translation>
    </message>
    <message>
        <source>The adjusted model size (%1 x %2 x %3 mm) exceeds the build volume of 180 x 120 x 100 mm. Do you want to continue slicing?</source>
        <translation>La taille ajustée du modèle (%1 x %2 x %3 mm) dépasse le volume d&apos;impression de 180 x 120 x 100 mm. Voulez-vous continuer la découpe ?</translation>
    </message>
    <message>
        <source>The total slice layer count (%1) exceeds the maximum of 14500 layers. Please adjust the models or slicing parameters!</source>
        <translation>Le nombre total de couches (%1) dépasse le maximum de 14500 couches. Veuillez ajuster les modèles ou les paramètres de découpe !</translation>
    </message>
    <message>
        <source>The printer was not found through the assigned ip address!</source>
        <translation>Aucune imprimante trouvée à l&apos;adresse IP indiquée !</translation>
    </message>
    <message>
        <source>File missing or can&apos;t find any application to open the %1 file.</source>
        <translation>Fichier manquant ou aucune application trouvée pour ouvrir le fichier %1.</translation>
    </message>
    <message>
        <source>Please open maintenance page to check!</source>
        <translation>Veuillez ouvrir la page de maintenance pour vérifier !</translation>
    </message>
    <message>
        <source>An error occurs when orienting models.</source>
        <translation>Une erreur s&apos;est produite lors de l&apos;orientation des modèles.</translation>
    </message>
    <message>
        <source>Out of memory!</source>
        <translation>Mémoire insuffisante !</translation>
    </message>
    <message>
        <source>The path is invalid!</source>
        <translation>Le chemin n&apos;est pas valide !</translation>
    </message>
    <message>
        <source>Printer is not ready!</source>
        <translation>L&apos;imprimante n&apos;est pas prête !</translation>
    </message>
    <message>
        <source>The file name is overlap with printer queue file,do you want to cover it?</source>
        <translation>Le nom du fichier est identique à un fichier de la file de l&apos;imprimante, voulez-vous le remplacer ?</translation>
    </message>
    <message>
        <source>Save changes to this file before closing?</source>
        <translation>Enregistrer les modifications de ce fichier avant de fermer ?</translation>
    </message>
    <message>
        <source>The radius can not be greater than half of X/Y!</source>
        <translation>Le rayon ne peut pas dépasser la moitié de X/Y !</translation>
    </message>
    <message>
        <source>Save file failed</source>
        <translation>Échec de l&apos;enregistrement du fichier</translation>
    </message>
    <message>
        <source>The save path already exists. Do you want to cotinue?</source>
        <translation>Le chemin d&apos;enregistrement existe déjà. Voulez-vous continuer ?</translation>
    </message>
    <message>
        <source>Report save succeed!</source>
        <translation>Rapport enregistré avec succès !</translation>
    </message>
    <message>
        <source>Report save failed!</source>
        <translation>Échec de l&apos;enregistrement du rapport !</translation>
    </message>
    <message>
        <source>The model is flat or too small to print: it is thinner than 0.01 mm along one axis.</source>
        <translation>Le modèle est plat ou trop petit pour être imprimé : il fait moins de 0,01 mm le long d&apos;un axe.</translation>
    </message>
    <message>
        <source>The metadata of %1 is malformed and was ignored; the model was loaded.</source>
        <translation>Les métadonnées de %1 sont mal formées et ont été ignorées ; le modèle a été chargé.</translation>
    </message>
    <message>
        <source>Sending Printing File Error</source>
        <translation>Erreur d&apos;envoi du fichier d&apos;impression</translation>
    </message>
    <message>
        <source>Sending sliced data aborted</source>
        <translation>Envoi des données de découpe interrompu</translation>
    </message>
    <message>
        <source>Sending sliced data completed!</source>
        <translation>Envoi des données de découpe terminé !</translation>
    </message>
    <message>
        <source>Slice data directory is not exists!</source>
        <translation>Le dossier des données de découpe n&apos;existe pas !</translation>
    </message>
    <message>
        <source>The tsk file is invalid!</source>
        <translation>Le fichier tsk n&apos;est pas valide !</translation>
    </message>
    <message>
        <source>The task name is different from the tsk file!</source>
        <translation>Le nom de la tâche diffère de celui du fichier tsk !</translation>
    </message>
    <message>
        <source>The number of slice files does not match the tsk files!</source>
        <translation>Le nombre de fichiers de découpe ne correspond pas aux fichiers tsk !</translation>
    </message>
    <message>
        <source>Failed to find slice layer data!</source>
        <translation>Données de couche de découpe introuvables !</translation>
    </message>
    <message>
        <source>Insufficient remaining storage of the printer!</source>
        <translation>Espace de stockage restant insuffisant sur l&apos;imprimante !</translation>
    </message>
    <message>
        <source>Failed to find file: %1!</source>
        <translation>Fichier introuvable : %1 !</translation>
    </message>
    <message>
        <source>Shell extraction succeed!</source>
        <translation>Extraction de coque réussie !</translation>
    </message>
    <message>
        <source>Shortcut conflict, please reset.</source>
        <translation>Conflit de raccourcis, veuillez les redéfinir.</translation>
    </message>
    <message>
        <source>SLC display precision is modified. Valid for the new loaded SLC model.</source>
        <translation>La précision d&apos;affichage SLC a été modifiée. Elle s&apos;applique aux modèles SLC nouvellement chargés.</translation>
    </message>
    <message>
        <source>SLC model is not allow to slice!</source>
        <translation>Les modèles SLC ne peuvent pas être découpés !</translation>
    </message>
    <message>
        <source>Slice aborted</source>
        <translation>Découpe interrompue</translation>
    </message>
    <message>
        <source>Slice finished!</source>
        <translation>Découpe terminée !</translation>
    </message>
    <message>
        <source>Slicing Error</source>
        <translation>Erreur de découpe</translation>
    </message>
    <message>
        <source>You are running the latest version of Tessaro.</source>
        <translation>Vous utilisez la dernière version de Tessaro.</translation>
    </message>
    <message>
        <source>A new version of Tessaro is available, would you like to download?</source>
        <translation>Une nouvelle version de Tessaro est disponible, voulez-vous la télécharger ?</translation>
    </message>
    <message>
        <source>Would you like to disconnect the current connection and connect to %1?</source>
        <translation>Voulez-vous fermer la connexion actuelle et vous connecter à %1 ?</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>Erreur inconnue !</translation>
    </message>
    <message>
        <source>The VGA card can only support old versions of OpenGL. You are suggested updating the driver so that it can support OpenGL 2.1 or above.</source>
        <translation>La carte graphique ne prend en charge que d&apos;anciennes versions d&apos;OpenGL. Nous vous conseillons de mettre à jour le pilote afin qu&apos;il prenne en charge OpenGL 2.1 ou supérieur.</translation>
    </message>
    <message>
        <source>Same tray name exists!</source>
        <translation>Un plateau portant ce nom existe déjà !</translation>
    </message>
    <message>
        <source>The file is not exists!</source>
        <translation>Le fichier n&apos;existe pas !</translation>
    </message>
    <message>
        <source>open file failed</source>
        <translation>échec de l&apos;ouverture du fichier</translation>
    </message>
    <message>
        <source>read file failed</source>
        <translation>échec de la lecture du fichier</translation>
    </message>
    <message>
        <source>reply error</source>
        <translation>erreur de réponse</translation>
    </message>
    <message>
        <source>timeout</source>
        <translation>délai dépassé</translation>
    </message>
    <message>
        <source>machine disconnected</source>
        <translation>machine déconnectée</translation>
    </message>
    <message>
        <source>memory empty</source>
        <translation>mémoire vide</translation>
    </message>
    <message>
        <source>load config failed</source>
        <translation>échec du chargement de la configuration</translation>
    </message>
    <message>
        <source>load model failed</source>
        <translation>échec du chargement du modèle</translation>
    </message>
    <message>
        <source>parse option failed</source>
        <translation>échec de l&apos;analyse des options</translation>
    </message>
    <message>
        <source>convert cmyk failed</source>
        <translation>échec de la conversion CMJN</translation>
    </message>
    <message>
        <source>save tzl file failed</source>
        <translation>échec de l&apos;enregistrement du fichier tzl</translation>
    </message>
    <message>
        <source>Model Recommend</source>
        <translation>Modèles recommandés</translation>
    </message>
    <message>
        <source>Loading model recommendations...</source>
        <translation>Chargement des modèles recommandés...</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Loading page...</source>
        <translation>Chargement de la page...</translation>
    </message>
    <message>
        <source>Preparing recommendations...</source>
        <translation>Préparation des recommandations...</translation>
    </message>
    <message>
        <source>Unable to load model recommendations</source>
        <translation>Impossible de charger les modèles recommandés</translation>
    </message>
    <message>
        <source>Please check your network connection and try again.</source>
        <translation>Veuillez vérifier votre connexion réseau et réessayer.</translation>
    </message>
    <message>
        <source>The page took too long to load. Please try again.</source>
        <translation>Le chargement de la page a pris trop de temps. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>The page could not display its content. Please try again.</source>
        <translation>La page n&apos;a pas pu afficher son contenu. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>The page stopped unexpectedly. Please try again.</source>
        <translation>La page s&apos;est arrêtée de manière inattendue. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Download finished!Do you want to open folder?</source>
        <translation>Téléchargement terminé ! Voulez-vous ouvrir le dossier ?</translation>
    </message>
    <message>
        <source>The downloaded model is empty!</source>
        <translation>Le modèle téléchargé est vide !</translation>
    </message>
    <message>
        <source>Download the recommended model file</source>
        <translation>Télécharger le fichier du modèle recommandé</translation>
    </message>
    <message>
        <source>Network exception, please check the network and try again!</source>
        <translation>Problème de réseau, veuillez vérifier le réseau et réessayer !</translation>
    </message>
    <message>
        <source>There are unfinished download tasks, please download and try again after completion!</source>
        <translation>Des téléchargements sont en cours, veuillez réessayer une fois qu&apos;ils sont terminés !</translation>
    </message>
    <message>
        <source>Display the model loading confirmation panel</source>
        <translation>Afficher le panneau de confirmation du chargement des modèles</translation>
    </message>
    <message>
        <source>Surface Smoothness</source>
        <translation>Lissage de surface</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Faible</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Élevé</translation>
    </message>
    <message>
        <source>Model Loading Confirmation</source>
        <translation>Confirmation du chargement des modèles</translation>
    </message>
    <message>
        <source>Do not show again</source>
        <translation>Ne plus afficher</translation>
    </message>
    <message>
        <source>The model is located below the platform and cannot be sliced. Please adjust it and try again!</source>
        <translation>Le modèle se trouve sous la plateforme et ne peut pas être découpé. Veuillez l&apos;ajuster et réessayer !</translation>
    </message>
    <message>
        <source>After printing, polish and oil the model to achieve the transparent appearance shown in the color preview.</source>
        <translation>Après l&apos;impression, polissez et huilez le modèle pour obtenir l&apos;aspect transparent de l&apos;aperçu des couleurs.</translation>
    </message>
    <message>
        <source>Click to select</source>
        <translation>Cliquez pour sélectionner</translation>
    </message>
    <message>
        <source>Color Selection</source>
        <translation>Sélection de couleur</translation>
    </message>
    <message>
        <source>Colour you can hold, layer by layer.</source>
        <translation>De la couleur à toucher, couche après couche.</translation>
    </message>
    <message>
        <source>Compare before repair</source>
        <translation>Comparer avant réparation</translation>
    </message>
    <message>
        <source>Confirm keeping repair results</source>
        <translation>Confirmer la conservation des résultats de réparation</translation>
    </message>
    <message>
        <source>Continuing to repair other models will keep the current repair results.
Do you want to continue?</source>
        <translation>Continuer à réparer d&apos;autres modèles conservera les résultats de réparation actuels.
Voulez-vous continuer ?</translation>
    </message>
    <message>
        <source>Degenerate faces %1; open shells %2; inconsistent shell windings %3; unreliable shells %4.</source>
        <translation>Faces dégénérées %1 ; coques ouvertes %2 ; coques d&apos;orientation incohérente %3 ; coques peu fiables %4.</translation>
    </message>
    <message>
        <source>Detected defects</source>
        <translation>Défauts détectés</translation>
    </message>
    <message>
        <source>Detected defects (locations may be partial)</source>
        <translation>Défauts détectés (emplacements partiels possibles)</translation>
    </message>
    <message>
        <source>Distance inward from the model surface before support infill starts. Applies to the entire print task.</source>
        <translation>Distance vers l&apos;intérieur depuis la surface du modèle avant le début du remplissage de support. S&apos;applique à toute la tâche d&apos;impression.</translation>
    </message>
    <message>
        <source>Hole repaired</source>
        <translation>Trou réparé</translation>
    </message>
    <message>
        <source>Initializing engine...</source>
        <translation>Initialisation du moteur...</translation>
    </message>
    <message>
        <source>Keep repair results</source>
        <translation>Garder la réparation</translation>
    </message>
    <message>
        <source>Keep repair results?</source>
        <translation>Conserver les résultats de réparation ?</translation>
    </message>
    <message>
        <source>Layer data file %1 is empty, incomplete or damaged. Please slice again.</source>
        <translation>Le fichier de couches %1 est vide, incomplet ou endommagé. Veuillez relancer le découpage.</translation>
    </message>
    <message>
        <source>Log Level</source>
        <translation>Niveau de journal</translation>
    </message>
    <message>
        <source>Model Repair Confirmation</source>
        <translation>Confirmation de réparation du modèle</translation>
    </message>
    <message>
        <source>Models overlap! This group is disassembled and material ownership in the overlapping regions has not been assigned. Switch to assembled mode and set part priorities, or ungroup the models before printing.</source>
        <translation>Les modèles se chevauchent ! Ce groupe est désassemblé et l&apos;appartenance du matériau dans les zones de chevauchement n&apos;est pas attribuée. Passez en mode assemblé et définissez les priorités des pièces, ou dissociez les modèles avant d&apos;imprimer.</translation>
    </message>
    <message>
        <source>Pure Transparent Effect</source>
        <translation>Effet transparent pur</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Réparer</translation>
    </message>
    <message>
        <source>Repair Selected Models</source>
        <translation>Réparer les modèles sélectionnés</translation>
    </message>
    <message>
        <source>Repair failed during: %1.</source>
        <translation>Échec de la réparation pendant : %1.</translation>
    </message>
    <message>
        <source>Repair timed out. Reduce model complexity and try again.</source>
        <translation>Délai de réparation dépassé. Réduisez la complexité du modèle et réessayez.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>Le disque est plein.</translation>
    </message>
    <message>
        <source>The file could not be written: %1</source>
        <translation>Impossible d&apos;écrire le fichier : %1</translation>
    </message>
    <message>
        <source>Repair: %1 (%2 s)</source>
        <translation>Réparation : %1 (%2 s)</translation>
    </message>
    <message>
        <source>Repaired mesh did not pass validation: reversed faces %1, holes %2, bad edges %3, intersections %4, overlaps %5.</source>
        <translation>Le maillage réparé n&apos;a pas passé la validation : faces inversées %1, trous %2, arêtes défectueuses %3, intersections %4, chevauchements %5.</translation>
    </message>
    <message>
        <source>Restore before repair</source>
        <translation>Restaurer avant réparation</translation>
    </message>
    <message>
        <source>Return to repaired</source>
        <translation>Revenir au modèle réparé</translation>
    </message>
    <message>
        <source>Selected %1 model group(s) on this tray (%2 models total), with %3/%4 parts selected</source>
        <translation>%1 groupe(s) de modèles sélectionné(s) sur ce plateau (%2 modèles au total), %3/%4 pièces sélectionnées</translation>
    </message>
    <message>
        <source>Semi-transparent Effect</source>
        <translation>Effet semi-transparent</translation>
    </message>
    <message>
        <source>Set this model to pure transparent effect?</source>
        <translation>Appliquer l&apos;effet transparent pur à ce modèle ?</translation>
    </message>
    <message>
        <source>Some shell directions could not be verified.</source>
        <translation>L&apos;orientation de certaines coques n&apos;a pas pu être vérifiée.</translation>
    </message>
    <message>
        <source>Style name is invalid!</source>
        <translation>Le nom du style n&apos;est pas valide !</translation>
    </message>
    <message>
        <source>Support Infill Start Depth</source>
        <translation>Profondeur de début du remplissage de support</translation>
    </message>
    <message>
        <source>Cancelling repair</source>
        <translation>Annulation de la réparation</translation>
    </message>
    <message>
        <source>Checking input</source>
        <translation>Vérification de l'entrée</translation>
    </message>
    <message>
        <source>Checking repaired model</source>
        <translation>Vérification du modèle réparé</translation>
    </message>
    <message>
        <source>Closing holes</source>
        <translation>Fermeture des trous</translation>
    </message>
    <message>
        <source>Diagnostic Logs (*.zip)</source>
        <translation>Journaux de diagnostic (*.zip)</translation>
    </message>
    <message>
        <source>Diagnostic logs exported.</source>
        <translation>Les journaux de diagnostic ont été exportés.</translation>
    </message>
    <message>
        <source>Export Diagnostic Logs...</source>
        <translation>Exporter les journaux de diagnostic...</translation>
    </message>
    <message>
        <source>Exporting diagnostic logs...</source>
        <translation>Exportation des journaux de diagnostic...</translation>
    </message>
    <message>
        <source>Failed to export diagnostic logs: %1</source>
        <translation>Échec de l'exportation des journaux de diagnostic : %1</translation>
    </message>
    <message>
        <source>Inspecting mesh</source>
        <translation>Inspection du maillage</translation>
    </message>
    <message>
        <source>Loading repaired mesh</source>
        <translation>Chargement du maillage réparé</translation>
    </message>
    <message>
        <source>Matching texture surfaces</source>
        <translation>Appariement des surfaces texturées</translation>
    </message>
    <message>
        <source>Open Log Folder</source>
        <translation>Ouvrir le dossier des journaux</translation>
    </message>
    <message>
        <source>Preparing mesh</source>
        <translation>Préparation du maillage</translation>
    </message>
    <message>
        <source>Preparing texture index</source>
        <translation>Préparation de l'index des textures</translation>
    </message>
    <message>
        <source>Projecting texture coordinates</source>
        <translation>Projection des coordonnées de texture</translation>
    </message>
    <message>
        <source>Rebuilding mesh</source>
        <translation>Reconstruction du maillage</translation>
    </message>
    <message>
        <source>Transferring colors</source>
        <translation>Transfert des couleurs</translation>
    </message>
    <message>
        <source>Unable to open the log folder.</source>
        <translation>Impossible d'ouvrir le dossier des journaux.</translation>
    </message>
    <message>
        <source>Updating model</source>
        <translation>Mise à jour du modèle</translation>
    </message>
    <message>
        <source>Validating geometry</source>
        <translation>Validation de la géométrie</translation>
    </message>
    <message>
        <source>Writing repaired mesh</source>
        <translation>Écriture du maillage réparé</translation>
    </message>
    <message>
        <source>Tray Material</source>
        <translation>Matériau du plateau</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Le fichier est vide.</translation>
    </message>
    <message>
        <source>The archive is damaged: its table of contents is missing, the file may be cut short.</source>
        <translation>L&apos;archive est endommagée : sa table des matières est absente, le fichier est peut-être tronqué.</translation>
    </message>
    <message>
        <source>The archive is damaged: its part %1 cannot be read.</source>
        <translation>L&apos;archive est endommagée : sa partie %1 est illisible.</translation>
    </message>
    <message>
        <source>This format version is not supported: %1.</source>
        <translation>Cette version du format n&apos;est pas prise en charge : %1.</translation>
    </message>
    <message>
        <source>The file holds no faces: there is nothing to print.</source>
        <translation>Le fichier ne contient aucune face : il n&apos;y a rien à imprimer.</translation>
    </message>
    <message>
        <source>These textures named by the material library were not found; the model is shown without them:</source>
        <translation>Ces textures citées par la bibliothèque de matériaux sont introuvables ; le modèle est affiché sans elles :</translation>
    </message>
    <message>
        <source>%1 (Copy)</source>
        <translation>%1 (copie)</translation>
    </message>
    <message>
        <source>%1 (Copy %2)</source>
        <translation>%1 (copie %2)</translation>
    </message>
    <message>
        <source>The file cannot be read: %1.</source>
        <translation>Le fichier ne peut pas être lu : %1.</translation>
    </message>
    <message>
        <source>The file holds no OBJ data.</source>
        <translation>Le fichier ne contient aucune donnée OBJ.</translation>
    </message>
    <message>
        <source>The faces name vertices that the file does not hold: %1.</source>
        <translation>Les faces désignent des sommets que le fichier ne contient pas : %1.</translation>
    </message>
    <message>
        <source>The file holds coordinates that are not finite numbers (NaN or infinite).</source>
        <translation>Le fichier contient des coordonnées qui ne sont pas des nombres finis (NaN ou infinies).</translation>
    </message>
</context>
<context>
    <name>time</name>
    <message>
        <source>Aborted</source>
        <translation>Interrompu</translation>
    </message>
    <message>
        <source>Approved</source>
        <translation>Approuvé</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>First Happen Time</source>
        <translation>Première occurrence</translation>
    </message>
</context>
<context>
    <name>printQueue</name>
    <message>
        <source>Aborted</source>
        <translation>Interrompu</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>En cours d&apos;impression</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>En attente</translation>
    </message>
</context>
<context>
    <name>status</name>
    <message>
        <source>Printing Aborted</source>
        <translation>Impression interrompue</translation>
    </message>
    <message>
        <source>Printing Finished</source>
        <translation>Impression terminée</translation>
    </message>
    <message>
        <source>Serious Error</source>
        <translation>Erreur grave</translation>
    </message>
    <message>
        <source>Printer Initializing</source>
        <translation>Initialisation de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Printer Maintenancing</source>
        <translation>Maintenance de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Printing Paused</source>
        <translation>Impression en pause</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Impression en cours</translation>
    </message>
    <message>
        <source>Printer Recovering</source>
        <translation>Récupération de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Standby: Waiting for Printing</source>
        <translation>Veille : en attente d&apos;impression</translation>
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
        <translation>Effacer</translation>
    </message>
    <message>
        <source>H</source>
        <translation>h</translation>
    </message>
    <message>
        <source>M</source>
        <translation>min</translation>
    </message>
</context>
<context>
    <name>EstimateReportMgr</name>
    <message>
        <source>Estimate report worker is busy</source>
        <translation>Le calcul de l&apos;estimation est occupé</translation>
    </message>
</context>
<context>
    <name>PartListItem</name>
    <message>
        <source>Priority %1</source>
        <translation>Priorité %1</translation>
    </message>
    <message>
        <source>Select all in group</source>
        <translation>Tout sélectionner dans le groupe</translation>
    </message>
    <message>
        <source>Part priority</source>
        <translation>Priorité de la pièce</translation>
    </message>
    <message>
        <source>Reset assembly</source>
        <translation>Réinitialiser l'assemblage</translation>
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
        <translation>Jaune</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanc</translation>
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
        <translation>&amp;Augmenter</translation>
    </message>
    <message>
        <source>Step &amp;down</source>
        <translation>&amp;Diminuer</translation>
    </message>
    <message>
        <source>&amp;Select All</source>
        <translation>Tout &amp;sélectionner</translation>
    </message>
</context>
<context>
    <name>QColorDialog</name>
    <message>
        <source>&amp;Basic colors</source>
        <translation>Couleurs de &amp;base</translation>
    </message>
    <message>
        <source>&amp;Pick Screen Color</source>
        <translation>&amp;Prendre une couleur à l&apos;écran</translation>
    </message>
    <message>
        <source>&amp;Custom colors</source>
        <translation>&amp;Couleurs personnalisées</translation>
    </message>
    <message>
        <source>&amp;Add to Custom Colors</source>
        <translation>&amp;Ajouter aux couleurs personnalisées</translation>
    </message>
    <message>
        <source>Hu&amp;e:</source>
        <translation>&amp;Teinte :</translation>
    </message>
    <message>
        <source>&amp;Sat:</source>
        <translation>&amp;Saturation :</translation>
    </message>
    <message>
        <source>&amp;Val:</source>
        <translation>&amp;Valeur :</translation>
    </message>
    <message>
        <source>&amp;Red:</source>
        <translation>&amp;Rouge :</translation>
    </message>
    <message>
        <source>&amp;Green:</source>
        <translation>&amp;Vert :</translation>
    </message>
    <message>
        <source>Bl&amp;ue:</source>
        <translation>Ble&amp;u :</translation>
    </message>
    <message>
        <source>Cursor at %1, %2
Press ESC to cancel</source>
        <translation>Curseur à %1, %2
Appuyez sur Échap pour annuler</translation>
    </message>
    <message>
        <source>&amp;HTML:</source>
        <translation>&amp;HTML :</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>What&apos;s This?</source>
        <translation>Qu&apos;est-ce que c&apos;est ?</translation>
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
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Rétablir</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Co&amp;uper</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>Co&amp;ller</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>All Files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Directories</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Ouvrir</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existe déjà.
Voulez-vous le remplacer ?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Fichier introuvable.
Veuillez vérifier que le nom du fichier est correct.</translation>
    </message>
    <message>
        <source>My Computer</source>
        <translation>Poste de travail</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Renommer</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Afficher les fichiers &amp;cachés</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Dossier parent</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Affichage liste</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Affichage détaillé</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>Fichiers de type :</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Dossier :</translation>
    </message>
    <message>
        <source>%1
Directory not found.
Please verify the correct directory name was given.</source>
        <translation>%1
Dossier introuvable.
Veuillez vérifier que le nom du dossier est correct.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is write protected.
Do you want to delete it anyway?</source>
        <translation>&apos;%1&apos; est protégé en écriture.
Voulez-vous quand même le supprimer ?</translation>
    </message>
    <message>
        <source>Are sure you want to delete &apos;%1&apos;?</source>
        <translation>Voulez-vous vraiment supprimer &apos;%1&apos; ?</translation>
    </message>
    <message>
        <source>Could not delete directory.</source>
        <translation>Impossible de supprimer le dossier.</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>Emplacements récents</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Lecteur</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Inconnu</translation>
    </message>
    <message>
        <source>Find Directory</source>
        <translation>Rechercher un dossier</translation>
    </message>
    <message>
        <source>Show </source>
        <translation>Afficher </translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Nouveau dossier</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Nouveau dossier</translation>
    </message>
    <message>
        <source>&amp;Choose</source>
        <translation>&amp;Choisir</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>File &amp;name:</source>
        <translation>&amp;Nom du fichier :</translation>
    </message>
    <message>
        <source>Look in:</source>
        <translation>Chercher dans :</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Créer un nouveau dossier</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Tous les fichiers (*.*)</translation>
    </message>
</context>
<context>
    <name>QGnomeTheme</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Oui</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Non</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
