NAME                 m
OBJSENSE
    MAX
ROWS
 N  OBJROW            
 L  c                 
COLUMNS
    x         OBJROW    1
    x         c         1
    y         OBJROW    2
    y         c         1
    z         OBJROW    3
    z         c         1
RHS
    RHS       c         10
BOUNDS
 LO BOUND     x         0
 UP BOUND     x         4
 LO BOUND     y         0
 UP BOUND     y         4
 LO BOUND     z         0
 UP BOUND     z         4
SOS
 S1 s1                
              z         3
              y         2
              x         1
ENDATA
