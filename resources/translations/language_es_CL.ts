<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_CL" sourcelanguage="en_US">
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
        <translation>Vistas 2D</translation>
    </message>
    <message>
        <source>3D Views</source>
        <translation>Vistas 3D</translation>
    </message>
    <message>
        <source>About Tessaro</source>
        <translation>Acerca de Tessaro</translation>
    </message>
    <message>
        <source>Actual</source>
        <translation>Real</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Agregar</translation>
    </message>
    <message>
        <source>Add to queue from local file</source>
        <translation>Agregar a la cola desde un archivo local</translation>
    </message>
    <message>
        <source>Add Model</source>
        <translation>Agregar modelo</translation>
    </message>
    <message>
        <source>Add Notes</source>
        <translation>Agregar notas</translation>
    </message>
    <message>
        <source>Nothing was moved: this layout would leave fewer models on the tray than stand on it now.</source>
        <translation>No se movió nada: esta disposición dejaría menos modelos en la bandeja de los que hay ahora.</translation>
    </message>
    <message>
        <source>Send to Printer</source>
        <translation>Enviar a la impresora</translation>
    </message>
    <message>
        <source>Add tray</source>
        <translation>Agregar bandeja</translation>
    </message>
    <message>
        <source>All Models</source>
        <translation>Todos los modelos</translation>
    </message>
    <message>
        <source>Defect Detection</source>
        <translation>Detección de defectos</translation>
    </message>
    <message>
        <source>Tessaro</source>
        <translation>Tessaro</translation>
    </message>
    <message>
        <source>Copyright © Brantel. All rights reserved.</source>
        <translation>Copyright © Brantel. Todos los derechos reservados.</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Apply Configuration</source>
        <translation>Aplicar configuración</translation>
    </message>
    <message>
        <source>Array</source>
        <translation>Matriz</translation>
    </message>
    <message>
        <source>Assembled</source>
        <translation>Ensamblado</translation>
    </message>
    <message>
        <source>AssignIP</source>
        <translation>Asignar IP</translation>
    </message>
    <message>
        <source>Auto check newly-imported model</source>
        <translation>Revisar automáticamente los modelos recién importados</translation>
    </message>
    <message>
        <source>Auto layout newly-imported model</source>
        <translation>Distribuir automáticamente los modelos recién importados</translation>
    </message>
    <message>
        <source>Auto Layout</source>
        <translation>Distribución automática</translation>
    </message>
    <message>
        <source>Only Layout Selected Model</source>
        <translation>Distribuir solo el modelo seleccionado</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>Vista posterior</translation>
    </message>
    <message>
        <source>Bits</source>
        <translation>Bits</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Negro</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>Vista inferior</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Caja</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Cancel Default</source>
        <translation>Quitar predeterminado</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centímetros</translation>
    </message>
    <message>
        <source>ChangeLogs</source>
        <translation>Registro de cambios</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Buscar actualizaciones</translation>
    </message>
    <message>
        <source>Check for Updates after start up</source>
        <translation>Buscar actualizaciones al iniciar</translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation>Buscando actualizaciones...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation>Borrar archivos recientes</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Default color</source>
        <translation>Color predeterminado</translation>
    </message>
    <message>
        <source>Colorful Line</source>
        <translation>Línea de color</translation>
    </message>
    <message>
        <source>Cone</source>
        <translation>Cono</translation>
    </message>
    <message>
        <source>Configure Shortcuts</source>
        <translation>Configurar atajos</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>Connect Printer</source>
        <translation>Conectar impresora</translation>
    </message>
    <message>
        <source>Cooling</source>
        <translation>Enfriamiento</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Cantidad</translation>
    </message>
    <message>
        <source>Create new</source>
        <translation>Crear nuevo</translation>
    </message>
    <message>
        <source>Create Part</source>
        <translation>Crear pieza</translation>
    </message>
    <message>
        <source>Cuboid</source>
        <translation>Paralelepípedo</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Cian</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>Cilindro</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Día</translation>
    </message>
    <message>
        <source>Decimal Places</source>
        <translation>Decimales</translation>
    </message>
    <message>
        <source>0.x(1 decimal place)</source>
        <translation>0.x (1 decimal)</translation>
    </message>
    <message>
        <source>0.xx(2 decimal places)</source>
        <translation>0.xx (2 decimales)</translation>
    </message>
    <message>
        <source>0.xxx(3 decimal places)</source>
        <translation>0.xxx (3 decimales)</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Densidad</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Detalles</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Desactivar</translation>
    </message>
    <message>
        <source>Disassembled</source>
        <translation>Desensamblado</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Desconectar</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Visualización</translation>
    </message>
    <message>
        <source>Don&apos;t show this message again</source>
        <translation>No volver a mostrar este mensaje</translation>
    </message>
    <message>
        <source>Downloading file...</source>
        <translation>Descargando archivo...</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Descargar</translation>
    </message>
    <message>
        <source>Downloading log file...</source>
        <translation>Descargando archivo de registro...</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>PPP</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicar</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>Vacío</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Activar</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Create Estimate Report</source>
        <translation>Crear informe de estimación</translation>
    </message>
    <message>
        <source>Slice Estimation</source>
        <translation>Estimación de laminado</translation>
    </message>
    <message>
        <source>Slice Estimation...</source>
        <translation>Estimación de laminado...</translation>
    </message>
    <message>
        <source>Estimated Print End Time</source>
        <translation>Hora estimada de fin de impresión</translation>
    </message>
    <message>
        <source>Estimated Print Time</source>
        <translation>Tiempo estimado de impresión</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Evento</translation>
    </message>
    <message>
        <source>Extents</source>
        <translation>Extensión</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoritos</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Fit to Models</source>
        <translation>Ajustar a los modelos</translation>
    </message>
    <message>
        <source>Fit to Tray</source>
        <translation>Ajustar a la bandeja</translation>
    </message>
    <message>
        <source>Fit to Selection</source>
        <translation>Ajustar a la selección</translation>
    </message>
    <message>
        <source>Fit Views</source>
        <translation>Ajustar vistas</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Grande</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mediano</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Tamaño de fuente</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Pequeño</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>Vista frontal</translation>
    </message>
    <message>
        <source>Detected Defect</source>
        <translation>Defecto detectado</translation>
    </message>
    <message>
        <source>g</source>
        <translation>g</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Agrupar</translation>
    </message>
    <message>
        <source>Show Guided Tour</source>
        <translation>Mostrar recorrido guiado</translation>
    </message>
    <message>
        <source>Happen Count</source>
        <translation>Número de apariciones</translation>
    </message>
    <message>
        <source>h</source>
        <translation>h</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Product Link</source>
        <translation>Enlace del producto</translation>
    </message>
    <message>
        <source>Hide Models</source>
        <translation>Ocultar modelos</translation>
    </message>
    <message>
        <source>Home View</source>
        <translation>Vista inicial</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Pulgadas</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Superficie</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Propiedades</translation>
    </message>
    <message>
        <source>Delta</source>
        <translation>Diferencia</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Máx.</translation>
    </message>
    <message>
        <source>MeshInfo</source>
        <translation>Información de malla</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Mín.</translation>
    </message>
    <message>
        <source>Models Infomation</source>
        <translation>Información de los modelos</translation>
    </message>
    <message>
        <source>Models Count</source>
        <translation>Número de modelos</translation>
    </message>
    <message>
        <source>Point Count</source>
        <translation>Número de puntos</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>Triángulo</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>Dimensiones</translation>
    </message>
    <message>
        <source>Input File Name</source>
        <translation>Ingrese el nombre del archivo</translation>
    </message>
    <message>
        <source>Printer Renaming</source>
        <translation>Cambiar nombre de impresora</translation>
    </message>
    <message>
        <source>Installed Ink</source>
        <translation>Tinta instalada</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Capas</translation>
    </message>
    <message>
        <source>Layer Height</source>
        <translation>Altura de capa</translation>
    </message>
    <message>
        <source>Layout Method</source>
        <translation>Método de distribución</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>Vista izquierda</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Rango</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Línea</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>Load File...</source>
        <translation>Cargar archivo...</translation>
    </message>
    <message>
        <source>Loading file</source>
        <translation>Cargando archivo</translation>
    </message>
    <message>
        <source>Machine Material</source>
        <translation>Material de la máquina</translation>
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
        <translation>Caja de materiales</translation>
    </message>
    <message>
        <source>Material Density</source>
        <translation>Densidad del material</translation>
    </message>
    <message>
        <source>Material Type</source>
        <translation>Tipo de material</translation>
    </message>
    <message>
        <source>Meters</source>
        <translation>Metros</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Milímetros</translation>
    </message>
    <message>
        <source>Minimum Area</source>
        <translation>Área mínima</translation>
    </message>
    <message>
        <source>Min Support Wrapping</source>
        <translation>Envoltura mínima de soporte</translation>
    </message>
    <message>
        <source>Minimum Y</source>
        <translation>Y mínima</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Reflejar</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>Reflejar X</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Reflejar Y</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Reflejar Z</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>Faltante</translation>
    </message>
    <message>
        <source>Model Name</source>
        <translation>Nombre del modelo</translation>
    </message>
    <message>
        <source>Model Selection</source>
        <translation>Selección de modelos</translation>
    </message>
    <message>
        <source>Model Views</source>
        <translation>Vistas del modelo</translation>
    </message>
    <message>
        <source>Printer Volume</source>
        <translation>Volumen de la impresora</translation>
    </message>
    <message>
        <source>Model Weight</source>
        <translation>Peso del modelo</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Mover</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>Move to Top</source>
        <translation>Mover al principio</translation>
    </message>
    <message>
        <source>Move to Tray</source>
        <translation>Mover a la bandeja</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Nuevo proyecto</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>No Printing Task</source>
        <translation>Sin tareas de impresión</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Not Connected</source>
        <translation>No conectado</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>No instalado</translation>
    </message>
    <message>
        <source>Not Selected</source>
        <translation>No seleccionado</translation>
    </message>
    <message>
        <source>Not Ready</source>
        <translation>No preparado</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Número</translation>
    </message>
    <message>
        <source>Official Website</source>
        <translation>Sitio web oficial</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation>Sobre la plataforma</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Open Faces</source>
        <translation>Caras abiertas</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>Opción</translation>
    </message>
    <message>
        <source>Orthogonal</source>
        <translation>Ortogonal</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Estándar</translation>
    </message>
    <message>
        <source>Color Preview</source>
        <translation>Vista previa de color</translation>
    </message>
    <message>
        <source>Out of date</source>
        <translation>Desactualizado</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parámetro</translation>
    </message>
    <message>
        <source>Part List</source>
        <translation>Lista de piezas</translation>
    </message>
    <message>
        <source>Material Sum</source>
        <translation>Total de material</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Patrón</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Perspectiva</translation>
    </message>
    <message>
        <source>Selected Models</source>
        <translation>Modelos seleccionados</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Nube de puntos</translation>
    </message>
    <message>
        <source>Precision</source>
        <translation>Precisión</translation>
    </message>
    <message>
        <source>Display Settings</source>
        <translation>Configuración de visualización</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>Configuración general</translation>
    </message>
    <message>
        <source>Privacy Settings</source>
        <translation>Configuración de privacidad</translation>
    </message>
    <message>
        <source>Shortcuts Settings</source>
        <translation>Configuración de atajos</translation>
    </message>
    <message>
        <source>Units Contorls</source>
        <translation>Control de unidades</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Prev Step</source>
        <translation>Paso anterior</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Print Aborted Time</source>
        <translation>Hora de cancelación de la impresión</translation>
    </message>
    <message>
        <source>Print End Time</source>
        <translation>Hora de fin de impresión</translation>
    </message>
    <message>
        <source>Print History</source>
        <translation>Historial de impresión</translation>
    </message>
    <message>
        <source>Print Date</source>
        <translation>Fecha de impresión</translation>
    </message>
    <message>
        <source>Print Progress</source>
        <translation>Progreso de impresión</translation>
    </message>
    <message>
        <source>Print Queue</source>
        <translation>Cola de impresión</translation>
    </message>
    <message>
        <source>Print Start Time</source>
        <translation>Hora de inicio de impresión</translation>
    </message>
    <message>
        <source>Print Time</source>
        <translation>Tiempo de impresión</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>Prism</source>
        <translation>Prisma</translation>
    </message>
    <message>
        <source>Automatically send usage statistics to brantel</source>
        <translation>Enviar automáticamente estadísticas de uso a brantel</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>r</source>
        <translation>r</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Archivos recientes</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Remaining Print Time</source>
        <translation>Tiempo de impresión restante</translation>
    </message>
    <message>
        <source>Remove From Group</source>
        <translation>Quitar del grupo</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Cambiar nombre</translation>
    </message>
    <message>
        <source>Repair All Model</source>
        <translation>Reparar todos los modelos</translation>
    </message>
    <message>
        <source>Report Download</source>
        <translation>Descarga del informe</translation>
    </message>
    <message>
        <source>Reprint</source>
        <translation>Volver a imprimir</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>Vista derecha</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Rotar</translation>
    </message>
    <message>
        <source>Rounded Box</source>
        <translation>Caja redondeada</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Guardar como...</translation>
    </message>
    <message>
        <source>Save Path</source>
        <translation>Ruta de guardado</translation>
    </message>
    <message>
        <source>Save Name</source>
        <translation>Nombre de guardado</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Guardar proyecto</translation>
    </message>
    <message>
        <source>Generate Report</source>
        <translation>Generar informe</translation>
    </message>
    <message>
        <source>Slice and Save</source>
        <translation>Laminar y guardar</translation>
    </message>
    <message>
        <source>Saving file</source>
        <translation>Guardando archivo</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escalar</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Escanear</translation>
    </message>
    <message>
        <source>Scan for printers</source>
        <translation>Buscar impresoras</translation>
    </message>
    <message>
        <source>Search Keyword</source>
        <translation>Palabra clave de búsqueda</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Delete All Models</source>
        <translation>Eliminar todos los modelos</translation>
    </message>
    <message>
        <source>Show All Models</source>
        <translation>Mostrar todos los modelos</translation>
    </message>
    <message>
        <source>Add Standard Models</source>
        <translation>Agregar modelos estándar</translation>
    </message>
    <message>
        <source>Select a slice data directory</source>
        <translation>Seleccione una carpeta de datos de laminado</translation>
    </message>
    <message>
        <source>Select a file for loading</source>
        <translation>Seleccione un archivo para cargar</translation>
    </message>
    <message>
        <source>Select a path for saving file</source>
        <translation>Seleccione una ruta para guardar el archivo</translation>
    </message>
    <message>
        <source>Select Time</source>
        <translation>Seleccionar hora</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Seleccionado</translation>
    </message>
    <message>
        <source>Self Intersections</source>
        <translation>Autointersecciones</translation>
    </message>
    <message>
        <source>Streaming printing file...</source>
        <translation>Transmitiendo archivo de impresión...</translation>
    </message>
    <message>
        <source>Set As Default</source>
        <translation>Establecer como predeterminado</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centrar</translation>
    </message>
    <message>
        <source>Set color</source>
        <translation>Establecer color</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Restaurar valores predeterminados</translation>
    </message>
    <message>
        <source>Set Dimensions</source>
        <translation>Establecer dimensiones</translation>
    </message>
    <message>
        <source>Maximun</source>
        <translation>Maximizar</translation>
    </message>
    <message>
        <source>Set Position</source>
        <translation>Establecer posición</translation>
    </message>
    <message>
        <source>Set Rotation</source>
        <translation>Establecer rotación</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Forma</translation>
    </message>
    <message>
        <source>SLC Display Precision</source>
        <translation>Precisión de visualización SLC</translation>
    </message>
    <message>
        <source>Slice Layers</source>
        <translation>Capas de laminado</translation>
    </message>
    <message>
        <source>Layer Number</source>
        <translation>Número de capa</translation>
    </message>
    <message>
        <source>Slicing models...</source>
        <translation>Laminando modelos...</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Textura</translation>
    </message>
    <message>
        <source>Space Between Models</source>
        <translation>Espacio entre modelos</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Espacio</translation>
    </message>
    <message>
        <source>Cube</source>
        <translation>Cubo</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>Esfera</translation>
    </message>
    <message>
        <source>Perfume Bottle</source>
        <translation>Botella de perfume</translation>
    </message>
    <message>
        <source>Palette Cone</source>
        <translation>Cono de paleta</translation>
    </message>
    <message>
        <source>Start Estimate</source>
        <translation>Iniciar estimación</translation>
    </message>
    <message>
        <source>Start Search</source>
        <translation>Iniciar búsqueda</translation>
    </message>
    <message>
        <source>Structure Material</source>
        <translation>Material de estructura</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>Sum</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Support Material Sum</source>
        <translation>Total de material de soporte</translation>
    </message>
    <message>
        <source>Support Material</source>
        <translation>Material de soporte</translation>
    </message>
    <message>
        <source>Dark Theme</source>
        <translation>Tema oscuro</translation>
    </message>
    <message>
        <source>Light Theme</source>
        <translation>Tema claro</translation>
    </message>
    <message>
        <source>UI Theme</source>
        <translation>Tema de la interfaz</translation>
    </message>
    <message>
        <source>Tint</source>
        <translation>Matiz</translation>
    </message>
    <message>
        <source>to</source>
        <translation>a</translation>
    </message>
    <message>
        <source>tol</source>
        <translation>tol.</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>Vista superior</translation>
    </message>
    <message>
        <source>Complete Tour</source>
        <translation>Terminar recorrido</translation>
    </message>
    <message>
        <source>Skip the tour</source>
        <translation>Omitir el recorrido</translation>
    </message>
    <message>
        <source>Take a Tour</source>
        <translation>Hacer un recorrido</translation>
    </message>
    <message>
        <source>Printer Ink Color</source>
        <translation>Color de tinta de la impresora</translation>
    </message>
    <message>
        <source>Tray Name</source>
        <translation>Nombre de la bandeja</translation>
    </message>
    <message>
        <source>Trays</source>
        <translation>Bandejas</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>Desagrupar</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>Escalado uniforme</translation>
    </message>
    <message>
        <source>Display Units</source>
        <translation>Unidades de visualización</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>Manual del usuario</translation>
    </message>
    <message>
        <source>Quick Start</source>
        <translation>Inicio rápido</translation>
    </message>
    <message>
        <source>Using</source>
        <translation>En uso</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versión</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ver</translation>
    </message>
    <message>
        <source>View Faulty Model Only</source>
        <translation>Ver solo modelos defectuosos</translation>
    </message>
    <message>
        <source>View Tray</source>
        <translation>Ver bandeja</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Peso</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanco</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>X-Axis</source>
        <translation>Eje X</translation>
    </message>
    <message>
        <source>X Scale Ratio</source>
        <translation>Factor de escala X</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Y-Axis</source>
        <translation>Eje Y</translation>
    </message>
    <message>
        <source>Y Scale Ratio</source>
        <translation>Factor de escala Y</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Amarillo</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>z</source>
        <translation>z</translation>
    </message>
    <message>
        <source>Z Scale Ratio</source>
        <translation>Factor de escala Z</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Update Time</source>
        <translation>Hora de actualización</translation>
    </message>
    <message>
        <source>Platform Information</source>
        <translation>Información de la plataforma</translation>
    </message>
    <message>
        <source>Printer Type</source>
        <translation>Tipo de impresora</translation>
    </message>
    <message>
        <source>Build Size</source>
        <translation>Tamaño de construcción</translation>
    </message>
    <message>
        <source>Estimate Information</source>
        <translation>Información de estimación</translation>
    </message>
    <message>
        <source>Print Information</source>
        <translation>Información de impresión</translation>
    </message>
    <message>
        <source>Create Time</source>
        <translation>Hora de creación</translation>
    </message>
    <message>
        <source>Print Status</source>
        <translation>Estado de impresión</translation>
    </message>
    <message>
        <source>Model Size</source>
        <translation>Tamaño del modelo</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Color de fondo</translation>
    </message>
    <message>
        <source>CMYK Color Picker</source>
        <translation>Selector de color CMYK</translation>
    </message>
    <message>
        <source>Filling Material</source>
        <translation>Material de relleno</translation>
    </message>
    <message>
        <source>Glossy</source>
        <translation>Brillante</translation>
    </message>
    <message>
        <source>Heavy</source>
        <translation>Pesado</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Ligero</translation>
    </message>
    <message>
        <source>Matte</source>
        <translation>Mate</translation>
    </message>
    <message>
        <source>Model Colour</source>
        <translation>Color del modelo</translation>
    </message>
    <message>
        <source>Color Selection(Default overlay texture)</source>
        <translation>Selección de color (cubre la textura de forma predeterminada)</translation>
    </message>
    <message>
        <source>Override Texture</source>
        <translation>Reemplazar textura</translation>
    </message>
    <message>
        <source>RGB Color Picker</source>
        <translation>Selector de color RGB</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Soporte</translation>
    </message>
    <message>
        <source>Support Strength</source>
        <translation>Resistencia del soporte</translation>
    </message>
    <message>
        <source>Surface Effect</source>
        <translation>Efecto de superficie</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modelo</translation>
    </message>
    <message>
        <source>%1 model has been selected from this tray (out of %2)</source>
        <translation>%1 modelo(s) seleccionado(s) de esta bandeja (de %2)</translation>
    </message>
    <message>
        <source>Polishing Layer</source>
        <translation>Capa de pulido</translation>
    </message>
    <message>
        <source>Fix</source>
        <translation>Reparar</translation>
    </message>
    <message>
        <source>Fix Model</source>
        <translation>Reparar modelo</translation>
    </message>
    <message>
        <source>Repairing model...</source>
        <translation>Reparando modelo...</translation>
    </message>
    <message>
        <source>Repair successful</source>
        <translation>Reparación correcta</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Inverted Normals</source>
        <translation>Normales invertidas</translation>
    </message>
    <message>
        <source>Bad Edges</source>
        <translation>Aristas defectuosas</translation>
    </message>
    <message>
        <source>Bad Contours</source>
        <translation>Contornos defectuosos</translation>
    </message>
    <message>
        <source>Near Bad Edges</source>
        <translation>Cerca de aristas defectuosas</translation>
    </message>
    <message>
        <source>Holes</source>
        <translation>Agujeros</translation>
    </message>
    <message>
        <source>Shells</source>
        <translation>Carcasas</translation>
    </message>
    <message>
        <source>Overlapped Triangles</source>
        <translation>Triángulos superpuestos</translation>
    </message>
    <message>
        <source>Intersected Triangles</source>
        <translation>Triángulos que se intersecan</translation>
    </message>
    <message>
        <source>Abort Print</source>
        <translation>Cancelar impresión</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>Customer Usage</source>
        <translation>Uso del cliente</translation>
    </message>
    <message>
        <source>Device Camera</source>
        <translation>Cámara del dispositivo</translation>
    </message>
    <message>
        <source>Printer Status</source>
        <translation>Estado de la impresora</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Versión del firmware</translation>
    </message>
    <message>
        <source>Mac Address</source>
        <translation>Dirección MAC</translation>
    </message>
    <message>
        <source>Model Material Comsumption</source>
        <translation>Consumo de material del modelo</translation>
    </message>
    <message>
        <source>Pause Print</source>
        <translation>Pausar impresión</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Total Printed Layer</source>
        <translation>Total de capas impresas</translation>
    </message>
    <message>
        <source>Printer Error</source>
        <translation>Error de la impresora</translation>
    </message>
    <message>
        <source>Printer Information</source>
        <translation>Información de la impresora</translation>
    </message>
    <message>
        <source>Printer Total Time</source>
        <translation>Tiempo total de la impresora</translation>
    </message>
    <message>
        <source>Printing Total Time</source>
        <translation>Tiempo total de impresión</translation>
    </message>
    <message>
        <source>Remaining Memory</source>
        <translation>Memoria restante</translation>
    </message>
    <message>
        <source>Restart Last Time</source>
        <translation>Último reinicio</translation>
    </message>
    <message>
        <source>Software License</source>
        <translation>Licencia del software</translation>
    </message>
    <message>
        <source>Support Material Comsumption</source>
        <translation>Consumo de material de soporte</translation>
    </message>
    <message>
        <source>Ui Version</source>
        <translation>Versión de la interfaz</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Initialize failed(No device)!</source>
        <translation>¡Error de inicialización (sin dispositivo)!</translation>
    </message>
    <message>
        <source>Are you sure to pause printing?</source>
        <translation>¿Está seguro de que desea pausar la impresión?</translation>
    </message>
    <message>
        <source>Are you sure to abort printing?</source>
        <translation>¿Está seguro de que desea cancelar la impresión?</translation>
    </message>
    <message>
        <source>Get task details failed!</source>
        <translation>¡No se pudieron obtener los detalles de la tarea!</translation>
    </message>
    <message>
        <source>Query task name failed!</source>
        <translation>¡No se pudo consultar el nombre de la tarea!</translation>
    </message>
    <message>
        <source>Printing has been paused, please check at the printer!</source>
        <translation>¡La impresión se pausó, revise la impresora!</translation>
    </message>
    <message>
        <source>System Prompt</source>
        <translation>Aviso del sistema</translation>
    </message>
    <message>
        <source>View model defects</source>
        <translation>Ver defectos del modelo</translation>
    </message>
    <message>
        <source>Some models have defects, which may cause printing issues.</source>
        <translation>Algunos modelos tienen defectos que pueden causar problemas de impresión.</translation>
    </message>
    <message>
        <source>Model Overlap</source>
        <translation>Superposición de modelos</translation>
    </message>
    <message>
        <source>Models overlap! Unable to print. Please adjust the models and try again!</source>
        <translation>¡Los modelos se superponen! No se puede imprimir. ¡Ajuste los modelos e inténtelo de nuevo!</translation>
    </message>
    <message>
        <source>Model Out of Frame</source>
        <translation>Modelo fuera del marco</translation>
    </message>
    <message>
        <source>model out of platform frame!</source>
        <translation>¡Modelo fuera del marco de la plataforma!</translation>
    </message>
    <message>
        <source>Ink Information</source>
        <translation>Información de tinta</translation>
    </message>
    <message>
        <source>Insufficient ink(%1) remaining, unable to print, please refill ink and try again!</source>
        <translation>¡Tinta (%1) insuficiente, no se puede imprimir; recargue tinta e inténtelo de nuevo!</translation>
    </message>
    <message>
        <source>Ink(%1) level detection failed, please check if it is installed correctly!</source>
        <translation>¡Falló la detección del nivel de tinta (%1), compruebe que esté instalada correctamente!</translation>
    </message>
    <message>
        <source>Ink(%1) temperature abnormal, unable to print, please check and try again!</source>
        <translation>¡Temperatura de la tinta (%1) anormal, no se puede imprimir; revise e inténtelo de nuevo!</translation>
    </message>
    <message>
        <source>Show ink details</source>
        <translation>Mostrar detalles de la tinta</translation>
    </message>
    <message>
        <source>Detection Item</source>
        <translation>Elemento de detección</translation>
    </message>
    <message>
        <source>Total faces</source>
        <translation>Total de caras</translation>
    </message>
    <message>
        <source>The newly-imported models has defects!Do you want to check out?</source>
        <translation>¡Los modelos recién importados tienen defectos! ¿Desea revisarlos?</translation>
    </message>
    <message>
        <source>Base Selection</source>
        <translation>Selección de base</translation>
    </message>
    <message>
        <source>Max Plane</source>
        <translation>Plano máximo</translation>
    </message>
    <message>
        <source>Manual Base Selection</source>
        <translation>Selección manual de base</translation>
    </message>
    <message>
        <source>Only the base selection of a single model part is supported.
Cannot support base selection for multiple model parts or group models.</source>
        <translation>Solo se admite la selección de base de una única pieza de modelo.
No se admite la selección de base para varias piezas o modelos agrupados.</translation>
    </message>
    <message>
        <source>Printer Connected</source>
        <translation>Impresora conectada</translation>
    </message>
    <message>
        <source>Printer Disconnected</source>
        <translation>Impresora desconectada</translation>
    </message>
    <message>
        <source>Printer Name</source>
        <translation>Nombre de la impresora</translation>
    </message>
    <message>
        <source>Printer IP</source>
        <translation>IP de la impresora</translation>
    </message>
    <message>
        <source>Ink Type</source>
        <translation>Tipo de tinta</translation>
    </message>
    <message>
        <source>Style Volumn</source>
        <translation>Volumen del estilo</translation>
    </message>
    <message>
        <source>Slice Estimation Information</source>
        <translation>Información de estimación de laminado</translation>
    </message>
    <message>
        <source>Task Details</source>
        <translation>Detalles de la tarea</translation>
    </message>
    <message>
        <source>Task Name</source>
        <translation>Nombre de la tarea</translation>
    </message>
    <message>
        <source>Submit Time</source>
        <translation>Hora de envío</translation>
    </message>
    <message>
        <source>Open All</source>
        <translation>Todo abierto</translation>
    </message>
    <message>
        <source>Partially Open</source>
        <translation>Parcialmente abierto</translation>
    </message>
    <message>
        <source>Print Time Duration</source>
        <translation>Duración de la impresión</translation>
    </message>
    <message>
        <source>Estimate Time Duration</source>
        <translation>Duración estimada</translation>
    </message>
    <message>
        <source>Print Layers</source>
        <translation>Capas de impresión</translation>
    </message>
    <message>
        <source>Model Information</source>
        <translation>Información del modelo</translation>
    </message>
    <message>
        <source>Print Size</source>
        <translation>Tamaño de impresión</translation>
    </message>
    <message>
        <source>Ink Estimate Usage</source>
        <translation>Uso estimado de tinta</translation>
    </message>
    <message>
        <source>Ink Usage</source>
        <translation>Uso de tinta</translation>
    </message>
    <message>
        <source>Ink Name</source>
        <translation>Nombre de la tinta</translation>
    </message>
    <message>
        <source>Usage</source>
        <translation>Uso</translation>
    </message>
    <message>
        <source>Total Ink Usage</source>
        <translation>Uso total de tinta</translation>
    </message>
    <message>
        <source>Estimate Total Ink Usage</source>
        <translation>Uso total estimado de tinta</translation>
    </message>
    <message>
        <source>There is currently no print data available!</source>
        <translation>¡No hay datos de impresión disponibles por ahora!</translation>
    </message>
    <message>
        <source>No progress</source>
        <translation>Sin progreso</translation>
    </message>
    <message>
        <source>Print Task Overview</source>
        <translation>Resumen de la tarea de impresión</translation>
    </message>
    <message>
        <source>Ink Remaining</source>
        <translation>Tinta restante</translation>
    </message>
    <message>
        <source>The task name is invalid!</source>
        <translation>¡El nombre de la tarea no es válido!</translation>
    </message>
    <message>
        <source>Abnormal printer connection!</source>
        <translation>¡Conexión anormal con la impresora!</translation>
    </message>
    <message>
        <source>Print Mode</source>
        <translation>Modo de impresión</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>Modo estándar</translation>
    </message>
    <message>
        <source>Transparent Mode</source>
        <translation>Modo transparente</translation>
    </message>
    <message>
        <source>Please enter task name!</source>
        <translation>¡Ingrese el nombre de la tarea!</translation>
    </message>
    <message>
        <source>Please select the save path!</source>
        <translation>¡Seleccione la ruta de guardado!</translation>
    </message>
    <message>
        <source>Please select model first!</source>
        <translation>¡Seleccione primero un modelo!</translation>
    </message>
    <message>
        <source>Please load the model first!</source>
        <translation>¡Cargue primero el modelo!</translation>
    </message>
    <message>
        <source>There are models with too small volume that may cause slicing or printing failures. continue?</source>
        <translation>Hay modelos con un volumen demasiado pequeño que pueden hacer fallar el laminado o la impresión. ¿Continuar?</translation>
    </message>
    <message>
        <source>There are models with too small volume that cannot be sliced or printed. Please adjust the models!</source>
        <translation>Hay modelos con un volumen demasiado pequeño que no se pueden laminar ni imprimir. ¡Ajuste los modelos!</translation>
    </message>
    <message>
        <source>Auto detect the defects of newly-imported models</source>
        <translation>Detectar automáticamente los defectos de los modelos recién importados</translation>
    </message>
    <message>
        <source>The current printer is in use and cannot be connected. Please disconnect the printer first!</source>
        <translation>La impresora actual está en uso y no se puede conectar. ¡Desconecte primero la impresora!</translation>
    </message>
    <message>
        <source>The task has been paused. Please check on the printer and restart the task!</source>
        <translation>La tarea se pausó. ¡Revise la impresora y reinicie la tarea!</translation>
    </message>
    <message>
        <source>Paused task failed!</source>
        <translation>¡No se pudo pausar la tarea!</translation>
    </message>
    <message>
        <source>The task has been aborted!</source>
        <translation>¡La tarea se canceló!</translation>
    </message>
    <message>
        <source>Aborted task failed!</source>
        <translation>¡No se pudo cancelar la tarea!</translation>
    </message>
    <message>
        <source>Slicing and sending...</source>
        <translation>Laminando y enviando...</translation>
    </message>
    <message>
        <source>Detecting model defects...</source>
        <translation>Detectando defectos del modelo...</translation>
    </message>
    <message>
        <source>Ink</source>
        <translation>Tinta</translation>
    </message>
    <message>
        <source>Layer data is empty!</source>
        <translation>¡Los datos de la capa están vacíos!</translation>
    </message>
    <message>
        <source>Compress slice data %1 failed!</source>
        <translation>¡Falló la compresión de los datos de laminado %1!</translation>
    </message>
    <message>
        <source>All your printers</source>
        <translation>Todas sus impresoras</translation>
    </message>
    <message>
        <source>Tools for optimizing prints</source>
        <translation>Herramientas para optimizar impresiones</translation>
    </message>
    <message>
        <source>Organizing your project</source>
        <translation>Organizar su proyecto</translation>
    </message>
    <message>
        <source>Validate before printing</source>
        <translation>Validar antes de imprimir</translation>
    </message>
    <message>
        <source>Welcome to Tessaro</source>
        <translation>Bienvenido a Tessaro</translation>
    </message>
    <message>
        <source>Your local and remote printers appear in the printer menu.See which printers are available, their progress, material levels, job queues and even the camera feed if available.</source>
        <translation>Sus impresoras locales y remotas aparecen en el menú de impresoras. Vea qué impresoras están disponibles, su progreso, los niveles de material, las colas de trabajos e incluso la imagen de la cámara, si está disponible.</translation>
    </message>
    <message>
        <source>Tessaro is powerful &amp; easy-to-use 3D printing software for professional CAD users.</source>
        <translation>Tessaro es un software de impresión 3D potente y fácil de usar para usuarios profesionales de CAD.</translation>
    </message>
    <message>
        <source>Optimize your tray arrangements, assign material properties, move, rotate, and scale models using these tools.</source>
        <translation>Optimice la distribución de las bandejas, asigne propiedades de material y mueva, rote y escale modelos con estas herramientas.</translation>
    </message>
    <message>
        <source>The project panel lets you manage 3D files you insert and gives an overview of your print trays.</source>
        <translation>El panel del proyecto le permite administrar los archivos 3D que inserta y ofrece una vista general de sus bandejas de impresión.</translation>
    </message>
    <message>
        <source>Tessaro automatically arranges your model onto trays to save your time.</source>
        <translation>Tessaro distribuye automáticamente sus modelos en las bandejas para ahorrarle tiempo.</translation>
    </message>
    <message>
        <source>Directly prepare and print CAD files to a range of professional Brantel 3D printers.</source>
        <translation>Prepare e imprima archivos CAD directamente en una gama de impresoras 3D profesionales de Brantel.</translation>
    </message>
    <message>
        <source>Load, filter, and export the printer history for your local printers.</source>
        <translation>Cargue, filtre y exporte el historial de impresión de sus impresoras locales.</translation>
    </message>
    <message>
        <source>Efficiently schedule and monitor print jobs for multiple printers.</source>
        <translation>Programe y supervise de forma eficiente los trabajos de impresión de varias impresoras.</translation>
    </message>
    <message>
        <source>View models let you view the exact toolpaths of your prints and repair any mesh issues whit your models.</source>
        <translation>Las vistas del modelo le permiten ver las trayectorias exactas de sus impresiones y reparar cualquier problema de malla de sus modelos.</translation>
    </message>
    <message>
        <source>Array selected models.</source>
        <translation>Crear una matriz de los modelos seleccionados.</translation>
    </message>
    <message>
        <source>Automatically layout selected models.</source>
        <translation>Distribuir automáticamente los modelos seleccionados.</translation>
    </message>
    <message>
        <source>Create simple parts based on parameters.</source>
        <translation>Crear piezas simples a partir de parámetros.</translation>
    </message>
    <message>
        <source>Select and mirror models.</source>
        <translation>Seleccionar modelos y reflejarlos.</translation>
    </message>
    <message>
        <source>Select models and change their positions.</source>
        <translation>Seleccionar modelos y cambiar su posición.</translation>
    </message>
    <message>
        <source>Select models and change rotate angle.</source>
        <translation>Seleccionar modelos y cambiar el ángulo de rotación.</translation>
    </message>
    <message>
        <source>Select models and set scale size.</source>
        <translation>Seleccionar modelos y establecer la escala.</translation>
    </message>
    <message>
        <source>Directory name for slicing data</source>
        <translation>Nombre de la carpeta de datos de laminado</translation>
    </message>
    <message>
        <source>Set up modeling styles. You can add styles and modify parameters.</source>
        <translation>Configure los estilos de modelado. Puede agregar estilos y modificar parámetros.</translation>
    </message>
    <message>
        <source>Printer connection is required for slicing functions</source>
        <translation>Las funciones de laminado requieren conexión con la impresora</translation>
    </message>
    <message>
        <source>The optimized algorithm can now slice even partially defective models,
allowing printable models to proceed without external repairs.</source>
        <translation>El algoritmo optimizado ahora puede laminar incluso modelos parcialmente defectuosos,
lo que permite continuar con los modelos imprimibles sin reparaciones externas.</translation>
    </message>
    <message>
        <source>Somthing went wrong during auto layout models!</source>
        <translation>¡Algo salió mal al distribuir automáticamente los modelos!</translation>
    </message>
    <message>
        <source>An error occurred while accessing the server.</source>
        <translation>Se produjo un error al acceder al servidor.</translation>
    </message>
    <message>
        <source>Model checking task is in progress, do you want to abort it?</source>
        <translation>Hay una revisión de modelos en curso, ¿desea cancelarla?</translation>
    </message>
    <message>
        <source>Saving file task is in progress, do you want to abort it?</source>
        <translation>Hay un guardado de archivo en curso, ¿desea cancelarlo?</translation>
    </message>
    <message>
        <source>Send file task is in progress, do you want to abort it?</source>
        <translation>Hay un envío de archivo en curso, ¿desea cancelarlo?</translation>
    </message>
    <message>
        <source>Slice task is in progress, do you want to abort it?</source>
        <translation>Hay un laminado en curso, ¿desea cancelarlo?</translation>
    </message>
    <message>
        <source>Slice estimation is in progress. Are you sure you want to abort it?</source>
        <translation>Hay una estimación de laminado en curso. ¿Está seguro de que desea cancelarla?</translation>
    </message>
    <message>
        <source>The file %1 already exists. Do you want to overwrite it?</source>
        <translation>El archivo %1 ya existe. ¿Desea sobrescribirlo?</translation>
    </message>
    <message>
        <source>Connect failed!</source>
        <translation>¡Error de conexión!</translation>
    </message>
    <message>
        <source>Network error!</source>
        <translation>¡Error de red!</translation>
    </message>
    <message>
        <source>Do you want to check newly-imported models?</source>
        <translation>¿Desea revisar los modelos recién importados?</translation>
    </message>
    <message>
        <source>Something went wrong during download file!</source>
        <translation>¡Algo salió mal al descargar el archivo!</translation>
    </message>
    <message>
        <source>The config file is saved!</source>
        <translation>¡Se guardó el archivo de configuración!</translation>
    </message>
    <message>
        <source>The config file is loaded!</source>
        <translation>¡Se cargó el archivo de configuración!</translation>
    </message>
    <message>
        <source>The task name is overlap with printing task,please rename it before upload!</source>
        <translation>El nombre de la tarea coincide con el de una tarea en impresión; ¡cámbielo antes de enviarla!</translation>
    </message>
    <message>
        <source>The file name is too long.</source>
        <translation>El nombre del archivo es demasiado largo.</translation>
    </message>
    <message>
        <source>Fix model failed!</source>
        <translation>¡No se pudo reparar el modelo!</translation>
    </message>
    <message>
        <source>Please input color notes</source>
        <translation>Ingrese notas de color</translation>
    </message>
    <message>
        <source>Please input ip address</source>
        <translation>Ingrese la dirección IP</translation>
    </message>
    <message>
        <source>Please input new file name</source>
        <translation>Ingrese el nuevo nombre del archivo</translation>
    </message>
    <message>
        <source>Please input new printer name</source>
        <translation>Ingrese el nuevo nombre de la impresora</translation>
    </message>
    <message>
        <source>Please input slice file name</source>
        <translation>Ingrese el nombre del archivo de laminado</translation>
    </message>
    <message>
        <source>Load file failed</source>
        <translation>No se pudo cargar el archivo</translation>
    </message>
    <message>
        <source>Not support open multiple files once a time, except that file type is STL or OBJ or 3MF or STP or STEP or PLY or FBX or GLB or GLTF or WRL .</source>
        <translation>No se pueden abrir varios archivos a la vez, salvo que sean de tipo STL, OBJ, 3MF, STP, STEP, PLY, FBX, GLB, GLTF o WRL.</translation>
    </message>
    <message>
        <source>This model is off the platform, do you want to put it on the platform?</source>
        <translation>Este modelo está fuera de la plataforma, ¿desea colocarlo sobre la plataforma?</translation>
    </message>
    <message>
        <source>Models are off the platform, are you sure to continue slicing?</source>
        <translation>Hay modelos fuera de la plataforma, ¿está seguro de que desea continuar con el laminado?</translation>
    </message>
    <message>
        <source>Over-heighted after adding raft, are you sure to continue slicing?</source>
        <translation>La altura se excede al agregar la balsa, ¿está seguro de que desea continuar con el laminado?</translation>
    </message>
    <message>
        <source>The adjusted model size (%1 x %2 x %3 mm) exceeds the build volume of 180 x 120 x 100 mm. Do you want to continue slicing?</source>
        <translation>El tamaño ajustado del modelo (%1 x %2 x %3 mm) supera el volumen de impresión de 180 x 120 x 100 mm. ¿Desea continuar con el laminado?</translation>
    </message>
    <message>
        <source>The total slice layer count (%1) exceeds the maximum of 14500 layers. Please adjust the models or slicing parameters!</source>
        <translation>El número total de capas (%1) supera el máximo de 14500 capas. ¡Ajuste los modelos o los parámetros de laminado!</translation>
    </message>
    <message>
        <source>The printer was not found through the assigned ip address!</source>
        <translation>¡No se encontró la impresora en la dirección IP asignada!</translation>
    </message>
    <message>
        <source>File missing or can&apos;t find any application to open the %1 file.</source>
        <translation>Falta el archivo o no se encuentra ninguna aplicación para abrir el archivo %1.</translation>
    </message>
    <message>
        <source>Please open maintenance page to check!</source>
        <translation>¡Abra la página de mantenimiento para revisar!</translation>
    </message>
    <message>
        <source>An error occurs when orienting models.</source>
        <translation>Se produjo un error al orientar los modelos.</translation>
    </message>
    <message>
        <source>Out of memory!</source>
        <translation>¡Memoria insuficiente!</translation>
    </message>
    <message>
        <source>The path is invalid!</source>
        <translation>¡La ruta no es válida!</translation>
    </message>
    <message>
        <source>Printer is not ready!</source>
        <translation>¡La impresora no está preparada!</translation>
    </message>
    <message>
        <source>The file name is overlap with printer queue file,do you want to cover it?</source>
        <translation>El nombre del archivo coincide con un archivo de la cola de la impresora, ¿desea reemplazarlo?</translation>
    </message>
    <message>
        <source>Save changes to this file before closing?</source>
        <translation>¿Guardar los cambios de este archivo antes de cerrar?</translation>
    </message>
    <message>
        <source>The radius can not be greater than half of X/Y!</source>
        <translation>¡El radio no puede ser mayor que la mitad de X/Y!</translation>
    </message>
    <message>
        <source>Save file failed</source>
        <translation>No se pudo guardar el archivo</translation>
    </message>
    <message>
        <source>The save path already exists. Do you want to cotinue?</source>
        <translation>La ruta de guardado ya existe. ¿Desea continuar?</translation>
    </message>
    <message>
        <source>Report save succeed!</source>
        <translation>¡Informe guardado correctamente!</translation>
    </message>
    <message>
        <source>Report save failed!</source>
        <translation>¡No se pudo guardar el informe!</translation>
    </message>
    <message>
        <source>The model is flat or too small to print: it is thinner than 0.01 mm along one axis.</source>
        <translation>El modelo es plano o demasiado pequeño para imprimir: mide menos de 0,01 mm en un eje.</translation>
    </message>
    <message>
        <source>The metadata of %1 is malformed and was ignored; the model was loaded.</source>
        <translation>Los metadatos de %1 están mal formados y se ignoraron; el modelo se cargó.</translation>
    </message>
    <message>
        <source>Sending Printing File Error</source>
        <translation>Error al enviar el archivo de impresión</translation>
    </message>
    <message>
        <source>Sending sliced data aborted</source>
        <translation>Envío de datos de laminado cancelado</translation>
    </message>
    <message>
        <source>Sending sliced data completed!</source>
        <translation>¡Envío de datos de laminado completado!</translation>
    </message>
    <message>
        <source>Slice data directory is not exists!</source>
        <translation>¡La carpeta de datos de laminado no existe!</translation>
    </message>
    <message>
        <source>The tsk file is invalid!</source>
        <translation>¡El archivo tsk no es válido!</translation>
    </message>
    <message>
        <source>The task name is different from the tsk file!</source>
        <translation>¡El nombre de la tarea es distinto del del archivo tsk!</translation>
    </message>
    <message>
        <source>The number of slice files does not match the tsk files!</source>
        <translation>¡El número de archivos de laminado no coincide con los archivos tsk!</translation>
    </message>
    <message>
        <source>Failed to find slice layer data!</source>
        <translation>¡No se encontraron los datos de las capas de laminado!</translation>
    </message>
    <message>
        <source>Insufficient remaining storage of the printer!</source>
        <translation>¡Almacenamiento restante de la impresora insuficiente!</translation>
    </message>
    <message>
        <source>Failed to find file: %1!</source>
        <translation>¡No se encontró el archivo: %1!</translation>
    </message>
    <message>
        <source>Shell extraction succeed!</source>
        <translation>¡Extracción de carcasa correcta!</translation>
    </message>
    <message>
        <source>Shortcut conflict, please reset.</source>
        <translation>Conflicto de atajos, vuelva a configurarlos.</translation>
    </message>
    <message>
        <source>SLC display precision is modified. Valid for the new loaded SLC model.</source>
        <translation>Se modificó la precisión de visualización SLC. Se aplica a los modelos SLC que se carguen a partir de ahora.</translation>
    </message>
    <message>
        <source>SLC model is not allow to slice!</source>
        <translation>¡No se permite laminar modelos SLC!</translation>
    </message>
    <message>
        <source>Slice aborted</source>
        <translation>Laminado cancelado</translation>
    </message>
    <message>
        <source>Slice finished!</source>
        <translation>¡Laminado terminado!</translation>
    </message>
    <message>
        <source>Slicing Error</source>
        <translation>Error de laminado</translation>
    </message>
    <message>
        <source>You are running the latest version of Tessaro.</source>
        <translation>Está usando la versión más reciente de Tessaro.</translation>
    </message>
    <message>
        <source>A new version of Tessaro is available, would you like to download?</source>
        <translation>Hay una nueva versión de Tessaro disponible, ¿desea descargarla?</translation>
    </message>
    <message>
        <source>Would you like to disconnect the current connection and connect to %1?</source>
        <translation>¿Desea cerrar la conexión actual y conectarse a %1?</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>¡Error desconocido!</translation>
    </message>
    <message>
        <source>The VGA card can only support old versions of OpenGL. You are suggested updating the driver so that it can support OpenGL 2.1 or above.</source>
        <translation>La tarjeta gráfica solo admite versiones antiguas de OpenGL. Se recomienda actualizar el controlador para que admita OpenGL 2.1 o superior.</translation>
    </message>
    <message>
        <source>Same tray name exists!</source>
        <translation>¡Ya existe una bandeja con el mismo nombre!</translation>
    </message>
    <message>
        <source>The file is not exists!</source>
        <translation>¡El archivo no existe!</translation>
    </message>
    <message>
        <source>open file failed</source>
        <translation>error al abrir el archivo</translation>
    </message>
    <message>
        <source>read file failed</source>
        <translation>error al leer el archivo</translation>
    </message>
    <message>
        <source>reply error</source>
        <translation>error de respuesta</translation>
    </message>
    <message>
        <source>timeout</source>
        <translation>tiempo de espera agotado</translation>
    </message>
    <message>
        <source>machine disconnected</source>
        <translation>máquina desconectada</translation>
    </message>
    <message>
        <source>memory empty</source>
        <translation>memoria vacía</translation>
    </message>
    <message>
        <source>load config failed</source>
        <translation>error al cargar la configuración</translation>
    </message>
    <message>
        <source>load model failed</source>
        <translation>error al cargar el modelo</translation>
    </message>
    <message>
        <source>parse option failed</source>
        <translation>error al analizar las opciones</translation>
    </message>
    <message>
        <source>convert cmyk failed</source>
        <translation>error al convertir a CMYK</translation>
    </message>
    <message>
        <source>save tzl file failed</source>
        <translation>error al guardar el archivo tzl</translation>
    </message>
    <message>
        <source>Model Recommend</source>
        <translation>Modelos recomendados</translation>
    </message>
    <message>
        <source>Loading model recommendations...</source>
        <translation>Cargando modelos recomendados...</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Loading page...</source>
        <translation>Cargando página...</translation>
    </message>
    <message>
        <source>Preparing recommendations...</source>
        <translation>Preparando recomendaciones...</translation>
    </message>
    <message>
        <source>Unable to load model recommendations</source>
        <translation>No se pueden cargar los modelos recomendados</translation>
    </message>
    <message>
        <source>Please check your network connection and try again.</source>
        <translation>Revise su conexión de red e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The page took too long to load. Please try again.</source>
        <translation>La página tardó demasiado en cargar. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The page could not display its content. Please try again.</source>
        <translation>La página no pudo mostrar su contenido. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The page stopped unexpectedly. Please try again.</source>
        <translation>La página se detuvo inesperadamente. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Download finished!Do you want to open folder?</source>
        <translation>¡Descarga terminada! ¿Desea abrir la carpeta?</translation>
    </message>
    <message>
        <source>The downloaded model is empty!</source>
        <translation>¡El modelo descargado está vacío!</translation>
    </message>
    <message>
        <source>Download the recommended model file</source>
        <translation>Descargar el archivo del modelo recomendado</translation>
    </message>
    <message>
        <source>Network exception, please check the network and try again!</source>
        <translation>Problema de red, ¡revise la red e inténtelo de nuevo!</translation>
    </message>
    <message>
        <source>There are unfinished download tasks, please download and try again after completion!</source>
        <translation>Hay descargas sin terminar; ¡inténtelo de nuevo cuando terminen!</translation>
    </message>
    <message>
        <source>Display the model loading confirmation panel</source>
        <translation>Mostrar el panel de confirmación de carga de modelos</translation>
    </message>
    <message>
        <source>Surface Smoothness</source>
        <translation>Suavidad de superficie</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baja</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Model Loading Confirmation</source>
        <translation>Confirmación de carga de modelos</translation>
    </message>
    <message>
        <source>Do not show again</source>
        <translation>No volver a mostrar</translation>
    </message>
    <message>
        <source>The model is located below the platform and cannot be sliced. Please adjust it and try again!</source>
        <translation>El modelo está por debajo de la plataforma y no se puede laminar. ¡Ajústelo e inténtelo de nuevo!</translation>
    </message>
    <message>
        <source>After printing, polish and oil the model to achieve the transparent appearance shown in the color preview.</source>
        <translation>Después de imprimir, pula y aceite el modelo para lograr el aspecto transparente que muestra la vista previa del color.</translation>
    </message>
    <message>
        <source>Click to select</source>
        <translation>Haga clic para seleccionar</translation>
    </message>
    <message>
        <source>Color Selection</source>
        <translation>Selección de color</translation>
    </message>
    <message>
        <source>Colour you can hold, layer by layer.</source>
        <translation>Color que puede tocar, capa a capa.</translation>
    </message>
    <message>
        <source>Compare before repair</source>
        <translation>Comparar con antes de la reparación</translation>
    </message>
    <message>
        <source>Confirm keeping repair results</source>
        <translation>Confirmar conservar los resultados de la reparación</translation>
    </message>
    <message>
        <source>Continuing to repair other models will keep the current repair results.
Do you want to continue?</source>
        <translation>Si continúa reparando otros modelos, se conservarán los resultados de la reparación actual.
¿Desea continuar?</translation>
    </message>
    <message>
        <source>Degenerate faces %1; open shells %2; inconsistent shell windings %3; unreliable shells %4.</source>
        <translation>Caras degeneradas %1; cáscaras abiertas %2; cáscaras con orientación incoherente %3; cáscaras poco fiables %4.</translation>
    </message>
    <message>
        <source>Detected defects</source>
        <translation>Defectos detectados</translation>
    </message>
    <message>
        <source>Detected defects (locations may be partial)</source>
        <translation>Defectos detectados (ubicaciones quizá parciales)</translation>
    </message>
    <message>
        <source>Distance inward from the model surface before support infill starts. Applies to the entire print task.</source>
        <translation>Distancia hacia dentro desde la superficie del modelo antes de que empiece el relleno de soporte. Se aplica a toda la tarea de impresión.</translation>
    </message>
    <message>
        <source>Hole repaired</source>
        <translation>Agujero reparado</translation>
    </message>
    <message>
        <source>Initializing engine...</source>
        <translation>Inicializando el motor...</translation>
    </message>
    <message>
        <source>Keep repair results</source>
        <translation>Conservar reparación</translation>
    </message>
    <message>
        <source>Keep repair results?</source>
        <translation>¿Conservar los resultados de la reparación?</translation>
    </message>
    <message>
        <source>Layer data file %1 is empty, incomplete or damaged. Please slice again.</source>
        <translation>El archivo de capas %1 está vacío, incompleto o dañado. Vuelva a laminar.</translation>
    </message>
    <message>
        <source>Log Level</source>
        <translation>Nivel de registro</translation>
    </message>
    <message>
        <source>Model Repair Confirmation</source>
        <translation>Confirmación de reparación del modelo</translation>
    </message>
    <message>
        <source>Models overlap! This group is disassembled and material ownership in the overlapping regions has not been assigned. Switch to assembled mode and set part priorities, or ungroup the models before printing.</source>
        <translation>¡Los modelos se superponen! Este grupo está desensamblado y no se ha asignado a qué material pertenecen las zonas superpuestas. Cambie al modo ensamblado y defina las prioridades de las piezas, o desagrupe los modelos antes de imprimir.</translation>
    </message>
    <message>
        <source>Pure Transparent Effect</source>
        <translation>Efecto transparente puro</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Reparar</translation>
    </message>
    <message>
        <source>Repair Selected Models</source>
        <translation>Reparar modelos seleccionados</translation>
    </message>
    <message>
        <source>Repair failed during: %1.</source>
        <translation>La reparación falló durante: %1.</translation>
    </message>
    <message>
        <source>Repair timed out. Reduce model complexity and try again.</source>
        <translation>Se agotó el tiempo de reparación. Reduzca la complejidad del modelo e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>El disco está lleno.</translation>
    </message>
    <message>
        <source>The file could not be written: %1</source>
        <translation>No se pudo escribir el archivo: %1</translation>
    </message>
    <message>
        <source>Repair: %1 (%2 s)</source>
        <translation>Reparación: %1 (%2 s)</translation>
    </message>
    <message>
        <source>Repaired mesh did not pass validation: reversed faces %1, holes %2, bad edges %3, intersections %4, overlaps %5.</source>
        <translation>La malla reparada no superó la validación: caras invertidas %1, agujeros %2, aristas defectuosas %3, intersecciones %4, solapamientos %5.</translation>
    </message>
    <message>
        <source>Restore before repair</source>
        <translation>Restaurar antes de la reparación</translation>
    </message>
    <message>
        <source>Return to repaired</source>
        <translation>Volver al reparado</translation>
    </message>
    <message>
        <source>Selected %1 model group(s) on this tray (%2 models total), with %3/%4 parts selected</source>
        <translation>%1 grupo(s) de modelos seleccionados en esta bandeja (%2 modelos en total), %3/%4 piezas seleccionadas</translation>
    </message>
    <message>
        <source>Semi-transparent Effect</source>
        <translation>Efecto semitransparente</translation>
    </message>
    <message>
        <source>Set this model to pure transparent effect?</source>
        <translation>¿Aplicar a este modelo el efecto transparente puro?</translation>
    </message>
    <message>
        <source>Some shell directions could not be verified.</source>
        <translation>No se pudo verificar la orientación de algunas cáscaras.</translation>
    </message>
    <message>
        <source>Style name is invalid!</source>
        <translation>¡El nombre del estilo no es válido!</translation>
    </message>
    <message>
        <source>Support Infill Start Depth</source>
        <translation>Profundidad inicial del relleno de soporte</translation>
    </message>
    <message>
        <source>Cancelling repair</source>
        <translation>Cancelando la reparación</translation>
    </message>
    <message>
        <source>Checking input</source>
        <translation>Comprobando la entrada</translation>
    </message>
    <message>
        <source>Checking repaired model</source>
        <translation>Comprobando el modelo reparado</translation>
    </message>
    <message>
        <source>Closing holes</source>
        <translation>Cerrando agujeros</translation>
    </message>
    <message>
        <source>Diagnostic Logs (*.zip)</source>
        <translation>Registros de diagnóstico (*.zip)</translation>
    </message>
    <message>
        <source>Diagnostic logs exported.</source>
        <translation>Se exportaron los registros de diagnóstico.</translation>
    </message>
    <message>
        <source>Export Diagnostic Logs...</source>
        <translation>Exportar registros de diagnóstico...</translation>
    </message>
    <message>
        <source>Exporting diagnostic logs...</source>
        <translation>Exportando registros de diagnóstico...</translation>
    </message>
    <message>
        <source>Failed to export diagnostic logs: %1</source>
        <translation>No se pudieron exportar los registros de diagnóstico: %1</translation>
    </message>
    <message>
        <source>Inspecting mesh</source>
        <translation>Inspeccionando la malla</translation>
    </message>
    <message>
        <source>Loading repaired mesh</source>
        <translation>Cargando la malla reparada</translation>
    </message>
    <message>
        <source>Matching texture surfaces</source>
        <translation>Emparejando superficies de textura</translation>
    </message>
    <message>
        <source>Open Log Folder</source>
        <translation>Abrir carpeta de registros</translation>
    </message>
    <message>
        <source>Preparing mesh</source>
        <translation>Preparando la malla</translation>
    </message>
    <message>
        <source>Preparing texture index</source>
        <translation>Preparando el índice de texturas</translation>
    </message>
    <message>
        <source>Projecting texture coordinates</source>
        <translation>Proyectando coordenadas de textura</translation>
    </message>
    <message>
        <source>Rebuilding mesh</source>
        <translation>Reconstruyendo la malla</translation>
    </message>
    <message>
        <source>Transferring colors</source>
        <translation>Transfiriendo colores</translation>
    </message>
    <message>
        <source>Unable to open the log folder.</source>
        <translation>No se puede abrir la carpeta de registros.</translation>
    </message>
    <message>
        <source>Updating model</source>
        <translation>Actualizando el modelo</translation>
    </message>
    <message>
        <source>Validating geometry</source>
        <translation>Validando la geometría</translation>
    </message>
    <message>
        <source>Writing repaired mesh</source>
        <translation>Escribiendo la malla reparada</translation>
    </message>
    <message>
        <source>Tray Material</source>
        <translation>Material de la bandeja</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>El archivo está vacío.</translation>
    </message>
    <message>
        <source>The archive is damaged: its table of contents is missing, the file may be cut short.</source>
        <translation>El archivo comprimido está dañado: falta su índice; es posible que el archivo esté truncado.</translation>
    </message>
    <message>
        <source>The archive is damaged: its part %1 cannot be read.</source>
        <translation>El archivo comprimido está dañado: no se puede leer su parte %1.</translation>
    </message>
    <message>
        <source>This format version is not supported: %1.</source>
        <translation>Esta versión del formato no es compatible: %1.</translation>
    </message>
    <message>
        <source>The file holds no faces: there is nothing to print.</source>
        <translation>El archivo no contiene caras: no hay nada que imprimir.</translation>
    </message>
    <message>
        <source>These textures named by the material library were not found; the model is shown without them:</source>
        <translation>No se encontraron estas texturas indicadas en la biblioteca de materiales; el modelo se muestra sin ellas:</translation>
    </message>
    <message>
        <source>%1 (Copy)</source>
        <translation>%1 (copia)</translation>
    </message>
    <message>
        <source>%1 (Copy %2)</source>
        <translation>%1 (copia %2)</translation>
    </message>
    <message>
        <source>The file cannot be read: %1.</source>
        <translation>No se puede leer el archivo: %1.</translation>
    </message>
    <message>
        <source>The file holds no OBJ data.</source>
        <translation>El archivo no contiene datos OBJ.</translation>
    </message>
    <message>
        <source>The faces name vertices that the file does not hold: %1.</source>
        <translation>Las caras nombran vértices que el archivo no contiene: %1.</translation>
    </message>
    <message>
        <source>The file holds coordinates that are not finite numbers (NaN or infinite).</source>
        <translation>El archivo contiene coordenadas que no son números finitos (NaN o infinitas).</translation>
    </message>
</context>
<context>
    <name>time</name>
    <message>
        <source>Aborted</source>
        <translation>Cancelado</translation>
    </message>
    <message>
        <source>Approved</source>
        <translation>Aprobado</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Terminado</translation>
    </message>
    <message>
        <source>First Happen Time</source>
        <translation>Primera aparición</translation>
    </message>
</context>
<context>
    <name>printQueue</name>
    <message>
        <source>Aborted</source>
        <translation>Cancelado</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Terminado</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Imprimiendo</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>En espera</translation>
    </message>
</context>
<context>
    <name>status</name>
    <message>
        <source>Printing Aborted</source>
        <translation>Impresión cancelada</translation>
    </message>
    <message>
        <source>Printing Finished</source>
        <translation>Impresión terminada</translation>
    </message>
    <message>
        <source>Serious Error</source>
        <translation>Error grave</translation>
    </message>
    <message>
        <source>Printer Initializing</source>
        <translation>Inicializando impresora</translation>
    </message>
    <message>
        <source>Printer Maintenancing</source>
        <translation>Impresora en mantenimiento</translation>
    </message>
    <message>
        <source>Printing Paused</source>
        <translation>Impresión en pausa</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Imprimiendo</translation>
    </message>
    <message>
        <source>Printer Recovering</source>
        <translation>Recuperando impresora</translation>
    </message>
    <message>
        <source>Standby: Waiting for Printing</source>
        <translation>En espera: esperando impresión</translation>
    </message>
</context>
<context>
    <name>view</name>
    <message>
        <source>Transparent</source>
        <translation>Transparente</translation>
    </message>
</context>
<context>
    <name>def1</name>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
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
        <translation>El cálculo de la estimación está ocupado</translation>
    </message>
</context>
<context>
    <name>PartListItem</name>
    <message>
        <source>Priority %1</source>
        <translation>Prioridad %1</translation>
    </message>
    <message>
        <source>Select all in group</source>
        <translation>Seleccionar todo en el grupo</translation>
    </message>
    <message>
        <source>Part priority</source>
        <translation>Prioridad de la pieza</translation>
    </message>
    <message>
        <source>Reset assembly</source>
        <translation>Restablecer el ensamblaje</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Cyan</source>
        <translation>Cian</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Amarillo</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Negro</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanco</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>Transparente</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Soporte</translation>
    </message>
</context>
<context>
    <name>QAbstractSpinBox</name>
    <message>
        <source>&amp;Step up</source>
        <translation>&amp;Aumentar</translation>
    </message>
    <message>
        <source>Step &amp;down</source>
        <translation>&amp;Disminuir</translation>
    </message>
    <message>
        <source>&amp;Select All</source>
        <translation>&amp;Seleccionar todo</translation>
    </message>
</context>
<context>
    <name>QColorDialog</name>
    <message>
        <source>&amp;Basic colors</source>
        <translation>Colores &amp;básicos</translation>
    </message>
    <message>
        <source>&amp;Pick Screen Color</source>
        <translation>&amp;Tomar color de la pantalla</translation>
    </message>
    <message>
        <source>&amp;Custom colors</source>
        <translation>Colores &amp;personalizados</translation>
    </message>
    <message>
        <source>&amp;Add to Custom Colors</source>
        <translation>&amp;Agregar a colores personalizados</translation>
    </message>
    <message>
        <source>Hu&amp;e:</source>
        <translation>Mati&amp;z:</translation>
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
        <translation>&amp;Rojo:</translation>
    </message>
    <message>
        <source>&amp;Green:</source>
        <translation>&amp;Verde:</translation>
    </message>
    <message>
        <source>Bl&amp;ue:</source>
        <translation>Az&amp;ul:</translation>
    </message>
    <message>
        <source>Cursor at %1, %2
Press ESC to cancel</source>
        <translation>Cursor en %1, %2
Presione ESC para cancelar</translation>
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
        <translation>¿Qué es esto?</translation>
    </message>
</context>
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Deshacer</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Rehacer</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Cor&amp;tar</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copiar</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Pegar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>All Files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Directories</source>
        <translation>Carpetas</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Abrir</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ya existe.
¿Desea reemplazarlo?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
No se encontró el archivo.
Compruebe que el nombre del archivo sea correcto.</translation>
    </message>
    <message>
        <source>My Computer</source>
        <translation>Mi equipo</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Cambiar nombre</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Eliminar</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Mostrar archivos &amp;ocultos</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Carpeta superior</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Vista de lista</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Vista detallada</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>Archivos de tipo:</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Carpeta:</translation>
    </message>
    <message>
        <source>%1
Directory not found.
Please verify the correct directory name was given.</source>
        <translation>%1
No se encontró la carpeta.
Compruebe que el nombre de la carpeta sea correcto.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is write protected.
Do you want to delete it anyway?</source>
        <translation>&apos;%1&apos; está protegido contra escritura.
¿Desea eliminarlo de todos modos?</translation>
    </message>
    <message>
        <source>Are sure you want to delete &apos;%1&apos;?</source>
        <translation>¿Está seguro de que desea eliminar &apos;%1&apos;?</translation>
    </message>
    <message>
        <source>Could not delete directory.</source>
        <translation>No se pudo eliminar la carpeta.</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>Lugares recientes</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Unidad</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Desconocido</translation>
    </message>
    <message>
        <source>Find Directory</source>
        <translation>Buscar carpeta</translation>
    </message>
    <message>
        <source>Show </source>
        <translation>Mostrar </translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Adelante</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Nueva carpeta</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Nueva carpeta</translation>
    </message>
    <message>
        <source>&amp;Choose</source>
        <translation>&amp;Elegir</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>File &amp;name:</source>
        <translation>&amp;Nombre de archivo:</translation>
    </message>
    <message>
        <source>Look in:</source>
        <translation>Buscar en:</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Crear nueva carpeta</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Todos los archivos (*.*)</translation>
    </message>
</context>
<context>
    <name>QGnomeTheme</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
</TS>
