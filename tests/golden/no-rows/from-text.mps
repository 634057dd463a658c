NAME                 m
ROWS
 N  OBJROW            
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    k         OBJROW    -1
    MARKER    'MARKER'                 'INTEND'
RHS
BOUNDS
 MI BOUND     k       
 UI BOUND     k         1
ENDATA
